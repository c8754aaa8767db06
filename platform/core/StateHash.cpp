/*
 * Folds the state of the engine's objects into one running 64-bit FNV-1a hash. StateHash feeds in
 * names, flags and local transforms itself, then passes the same Hasher to each component's Fields
 * as a visitor, so what a component lists there is hashed along with its field name. Order counts:
 * the same values met in another order give another number.
 */
#include "platform/core/StateHash.h"

#include <cstring>
#include <string>

#include "platform/core/ClassWide.h"
#include "platform/core/Engine.h"

namespace apex {

namespace {

class Hasher : public FieldReader {
  public:
    uint64_t h = 1469598103934665603ull;  // FNV-1a

    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // The closing zero byte marks where the string ends; without it "ab" then "c" would hash like
    // "a" then "bc".
    void Str(const std::string& s) {
        Bytes(s.data(), s.size());
        Bytes("\0", 1);
    }
    void Flt(float f) {
        if (f == 0) f = 0;  // -0 and +0 are the same state
        Bytes(&f, sizeof f);
    }

    void Bool(const char* n, bool& v) override { Str(n), Bytes(&v, 1); }
    void Int(const char* n, int& v) override { Str(n), Bytes(&v, sizeof v); }
    void Float(const char* n, float& v) override { Str(n), Flt(v); }
    void Text(const char* n, std::string& v) override { Str(n), Str(v); }
    void Vector(const char* n, float* v, int k) override {
        Str(n);
        for (int i = 0; i < k; ++i) Flt(v[i]);
    }
    void Reference(const char* n, const std::string& path) override { Str(n), Str(path); }
    void BeginList(const char* n, size_t size) override {
        Str(n);
        // Widened to 64 bits, so the bytes hashed do not depend on the width of size_t.
        const uint64_t s = size;
        Bytes(&s, sizeof s);
    }
};

}  // namespace

uint64_t StateHash(Engine& engine) {
    Hasher hs;
    for (GameObject* o : engine.AllObjects()) {
        hs.Str(o->name());
        hs.Str(o->tag());
        const int layer = o->layer();
        hs.Bytes(&layer, sizeof layer);
        const bool active = o->activeSelf();
        hs.Bytes(&active, 1);
        const Transform& t = o->transform();
        for (float f : {t.localPosition().x, t.localPosition().y, t.localPosition().z,
                        t.localRotation().x, t.localRotation().y, t.localRotation().z,
                        t.localRotation().w, t.localScale().x, t.localScale().y, t.localScale().z})
            hs.Flt(f);
        // Disabled components are hashed too, with their flag ahead of their fields.
        for (const auto& c : o->components()) {
            hs.Str(c->TypeName());
            const bool en = c->enabled();
            hs.Bytes(&en, 1);
            c->Fields(hs);
        }
    }
    VisitClassWideValues(hs);
    return hs.h;
}

}  // namespace apex
