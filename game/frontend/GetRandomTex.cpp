#include "game/frontend/GetRandomTex.h"

#include "game/frontend/MainTexture.h"

void GetRandomTex::Fields(apex::FieldVisitor& f) {
    f("Tex", Tex);
    f("MainMat", MainMat);
    f("isPlayer", isPlayer);
    f("Helmet", Helmet);
    f("HelmetTex", HelmetTex);
    f("Body", Body);
    f("BodyTex", BodyTex);
    f.state("index", index);
}

void GetRandomTex::OnStart() {
    // The run's one random source, so a seed gives the same field every time.
    if (isPlayer) {
        index = random().Range(0, int(HelmetTex.size()));
        SetMainTexture(Helmet, EntryAt(HelmetTex, index));
        SetMainTexture(Body, EntryAt(BodyTex, index));
    } else {
        SetMainTexture(MainMat, EntryAt(Tex, random().Range(0, int(Tex.size()))));
    }
}
