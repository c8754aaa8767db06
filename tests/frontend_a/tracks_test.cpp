// Track selection: the XP-unlocked track panels, the bought-with-credits track buttons, the
// panel cycler and the button that swaps the menu's contents for the track selection.
#include <gtest/gtest.h>

#include <optional>

#include "FrontRig.h"
#include "game/frontend/CreditManager.h"
#include "game/frontend/ShowTrackSelection.h"
#include "game/frontend/TrackGUI.h"
#include "game/frontend/TrackLocked.h"
#include "game/frontend/TrackManager.h"
#include "game/player/AnimSpeed.h"
#include "game/race/myPosition.h"
#include "platform/anim/Animation.h"

using namespace apex;
using front_test::Assets;
using front_test::Rig;
using front_test::WriteJournal;
using Kind = GuiItem::Kind;

namespace {

// The default prize tables serve the tests that are not about prizes; both lists run from first to
// third place.
struct TrackDef {
    std::string name;
    int myXP = 0;
    std::vector<int> money{500, 300, 150};
    std::vector<int> xp{120, 80, 40};
};

struct TrackOptions {
    bool services = true;
    int xp = 0;
    std::vector<std::pair<std::string, std::string>> stored;

    // The comma assigns first and then yields the object itself, so calls can be chained on a
    // temporary.
    TrackOptions& Xp(int x) { return xp = x, *this; }
    TrackOptions& Stored(std::string key, std::string text) {
        stored.emplace_back(std::move(key), std::move(text));
        return *this;
    }
};

// Track panels as "TrackSelection" has them, every panel on the same rectangles.
struct Tracks {
    // The skin and the style below are initialised from the assets, so this member has to stay
    // above them. It also outlives the rig, which is destroyed first.
    Assets a;
    Rig rig;
    PlayServices* services = nullptr;
    GuiSkin* skin = a.Skin("TrackSkin", 10);
    GuiStyle* select = a.Style("Race");

    // The store is filled before any panel exists, because a panel reads it once, when it starts.
    // XP is written even when it is 0, while a track's key is there only if a test stored it.
    explicit Tracks(TrackOptions o = TrackOptions()) {
        rig.store->SetInt("XP", o.xp);
        for (const auto& [key, text] : o.stored) rig.store->SetString(key, text);
        if (o.services) services = &rig.Services();
    }

    // The panel does nothing until the next frame starts it. By default it begins locked, so an
    // unlocked result must be the panel's own decision. Since all panels share their rectangles,
    // deactivate an old one before adding another.
    TrackGUI& Panel(const TrackDef& t, bool sceneLocked = true) {
        TrackGUI& p = rig.engine.CreateObject(t.name + "Panel").AddComponent<TrackGUI>();
        p.TrackName = t.name;
        p.myXP = t.myXP;
        p.locked = p.show = sceneLocked;
        p.TrackR = {160, 150, 560, 420}, p.Track = a.Tex(t.name + "Map");
        p.PrizeR = {750, 160, 380, 300}, p.PrizeTex = a.Tex("Prizes");
        p.LabelR1 = {836, 241, 270, 48};
        p.LabelR2 = {836, 311, 270, 48};
        p.LabelR3 = {836, 381, 270, 48};
        p.LabelR4 = {770, 480, 360, 100};
        p.LockR = {380, 290, 120, 150}, p.Lock = a.Tex("Lock");
        p.Money = t.money;
        p.XP = t.xp;
        p.mySkin = skin;
        p.SelectR = {790, 600, 300, 72}, p.SelectStyle = select;
        p.LoadTrack = t.name;
        return p;
    }
    // Counts by adding a comparison that is 0 or 1. It reads the services without a null check, so
    // the scene must have been built with them.
    int Unlocks() const {
        int n = 0;
        for (const auto& r : services->received) n += r.message == "UnlockTracker";
        return n;
    }
    // Returns null when there is no label on the rectangle and also when there are several, so a
    // line drawn twice fails a test just as a missing one does.
    const GuiItem* LabelAt(const Rect& r) const {
        const auto items = rig.At(Kind::Label, r);
        return items.size() == 1 ? items[0] : nullptr;
    }
};

}  // namespace

TEST(TrackGUI, ATrackUnlocksWhenTheStoredXPReachesItsThresholdAndTrack1IsFree) {
    struct Case {
        const char* name;
        TrackDef track;
        int xp;
        std::optional<std::string> stored;
        bool unlocked;
        bool tellsServices;
    };
    // The services hear only of a threshold that was reached: 1500 XP against 1500 tells them,
    // 1499 does not. Track1 with a threshold of 500 and no XP opens because it is free, and a
    // bought track opens from the store; neither is reported.
    const Case cases[] = {
        {"free track, empty store", {"Track1", 0}, 0, std::nullopt, true, true},
        {"free track above its threshold", {"Track1", 500}, 0, std::nullopt, true, false},
        {"threshold reached exactly", {"Track2", 1500}, 1500, std::nullopt, true, true},
        {"one short", {"Track2", 1500}, 1499, std::nullopt, false, false},
        {"bought earlier, no XP", {"Track2", 1500}, 0, "Unlocked", true, false},
        {"no threshold", {"Track3", 0}, 0, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackOptions o;
        o.Xp(c.xp);
        // Without a stored state the key is missing, so the "Locked" or "Unlocked" read below was
        // written by the panel itself.
        if (c.stored) o.Stored(c.track.name, *c.stored);
        Tracks t(o);
        TrackGUI& p = t.Panel(c.track);
        t.rig.Frame();
        EXPECT_EQ(t.rig.store->GetString(c.track.name), c.unlocked ? "Unlocked" : "Locked");
        EXPECT_EQ(p.locked, !c.unlocked);
        EXPECT_EQ(p.show, !c.unlocked);
        EXPECT_EQ(p.TotalXP, c.xp);
        EXPECT_EQ(t.Unlocks(), c.tellsServices ? 1 : 0);
        EXPECT_EQ(t.rig.DrewButton(p.SelectR, t.select), c.unlocked);
        EXPECT_EQ(t.rig.DrewTexture(p.Lock), !c.unlocked);
    }
}

TEST(TrackGUI, ThePanelShowsThePrizeTableAndALockedOneWhatItNeeds) {
    Tracks t;
    TrackGUI& p = t.Panel({"Track2", 1500, {800, 500, 250}, {180, 120, 60}});
    t.rig.Frame();
    const GuiStyle* nine = t.skin->custom(9);
    // Each line joins the same place of both lists: 800 from the money and 180 from the XP give
    // the first one. The fourth line appears only while the track is locked.
    const std::pair<const Rect*, std::string> lines[] = {
        {&p.LabelR1, "$ 800  XP: 180"},
        {&p.LabelR2, "$ 500  XP: 120"},
        {&p.LabelR3, "$ 250  XP: 60"},
        {&p.LabelR4, "To Unlock: \n1500 XP Needed"},
    };
    for (const auto& [rect, text] : lines) {
        const GuiItem* item = t.LabelAt(*rect);
        ASSERT_NE(item, nullptr) << text;
        EXPECT_EQ(item->text, text);
        EXPECT_EQ(item->style, nine);
    }
    EXPECT_TRUE(t.rig.DrewTexture(p.Track));
    EXPECT_TRUE(t.rig.DrewTexture(p.PrizeTex));
    // A locked panel has no select button, so a press on its rectangle must neither load nor make
    // a sound.
    t.rig.Click(p.SelectR);
    EXPECT_TRUE(t.rig.Loaded().empty());
    EXPECT_EQ(t.rig.Cues("Click"), 0);
}

TEST(TrackGUI, SelectingAnUnlockedTrackHandsItsPrizesToTheRaceAndLoadsItsScene) {
    Tracks t;
    TrackGUI& p = t.Panel({"Track1", 0, {500, 300, 150}, {120, 80, 40}});
    p.LoadTrack = "Track2";  // the scene comes from the panel, not from the track's name
    t.rig.Frame();
    EXPECT_EQ(t.LabelAt(p.LabelR4), nullptr);
    t.rig.Click(p.SelectR);
    EXPECT_EQ(t.rig.Cues("Click"), 1);
    // The prizes are static members, so they can still be read after the load. Nothing below
    // touches the panel any more.
    EXPECT_EQ(myPosition::myMoney, (std::vector<int>{500, 300, 150}));
    EXPECT_EQ(myPosition::myXp, (std::vector<int>{120, 80, 40}));
    EXPECT_EQ(t.rig.Loaded(), std::vector<std::string>{"Track2"});
}

TEST(TrackGUI, UnlockingIsDecidedWhenThePanelStartsAndToldOnEveryVisit) {
    Tracks t(TrackOptions().Xp(100));
    TrackGUI& first = t.Panel({"Track2", 500});
    t.rig.Frame();
    // 600 is past the threshold of 500, but the panel made its decision at 100 and must keep it.
    t.rig.store->SetInt("XP", 600);  // a race won meanwhile
    t.rig.Frames(2);
    EXPECT_TRUE(first.locked) << "experience earned while shown waits for the next visit";
    first.gameObject().SetActive(false);

    // Each visit is a new panel. The second one finds the track already stored as unlocked and
    // still reports it, because the XP reaches the threshold again; the count therefore goes 1, 2.
    for (int visit = 1; visit <= 2; ++visit) {
        TrackGUI& again = t.Panel({"Track2", 500});
        t.rig.Frame();
        EXPECT_FALSE(again.locked);
        EXPECT_EQ(t.Unlocks(), visit);
        again.gameObject().SetActive(false);
    }
}

TEST(TrackGUI, APrizeTableShortOfThreePlacesReadsZeroAndIsReported) {
    Tracks t;
    TrackGUI& p = t.Panel({"Track1", 0, {100}, {}});
    t.rig.Frame();
    EXPECT_EQ(t.LabelAt(p.LabelR1)->text, "$ 100  XP: 0");
    EXPECT_EQ(t.LabelAt(p.LabelR3)->text, "$ 0  XP: 0");
    // Five entries are missing, two in the money and three in the XP, yet the panel reports the
    // short table once.
    EXPECT_EQ(t.rig.Errors(), 1);
}

TEST(TrackGUI, ANameThatIsAFixedKeyStaysLockedAndLeavesTheStoreAlone) {
    Tracks t(TrackOptions().Xp(5000));
    // A track's state is stored under its name, so this one would overwrite the player's
    // experience. With a threshold of 0 it would otherwise unlock, which makes the name the only
    // reason to stay locked.
    TrackGUI& p = t.Panel({"XP", 0});
    t.rig.Frame();
    EXPECT_TRUE(p.locked);
    EXPECT_EQ(t.rig.store->GetInt("XP"), 5000);
    EXPECT_EQ(t.Unlocks(), 0);
}

namespace {

// A bought-with-credits track button with its lock overlay, price tag and caption.
struct Button {
    // The pointers do not own anything: the objects live in the rig's engine and are valid only as
    // long as it is.
    GameObject* object;
    TrackLocked* track;
    GameObject* lockOverlay;
    GameObject* priceTag;
    UiLabel* caption;
};

// The credit manager may be null; a purchase then still works, but there is no balance label to
// refresh. The button's parts start hidden with the buying caption, so a locked start has to
// switch the overlay and the tag on, and a bought one has to change the text.
Button MakeButton(Rig& rig, const std::string& name, int price, GameObject* creditManager) {
    GameObject& o = rig.engine.CreateObject(name + "Button");
    o.AddComponent<UiButton>();
    GameObject& overlay = rig.engine.CreateObject(name + "Lock", &o);
    GameObject& tag = rig.engine.CreateObject(name + "Price", &o);
    overlay.SetActive(false);
    tag.SetActive(false);
    UiLabel& label = rig.engine.CreateObject(name + "Caption", &o).AddComponent<UiLabel>();
    label.text = "BUY NOW";
    TrackLocked& t = o.AddComponent<TrackLocked>();
    t.TrackName = name;
    t.TrackPrice = price;
    t.creditManager = creditManager;
    t.LockedGUI = &overlay;
    t.PriceTag = &tag;
    t.NextLevel = name;
    t.BuyNowLabel = &label;
    t.TrackText = name + " RACE";
    return {&o, &t, &overlay, &tag, &label};
}

struct Shop {
    Rig rig;
    UiLabel* balance = nullptr;
    GameObject* credits = nullptr;
    // Credits and track states go into the store before the label and the buttons are made, so
    // that their first frame already finds them.
    explicit Shop(int startCredits, std::vector<std::pair<std::string, std::string>> stored = {}) {
        rig.store->SetInt("Credits", startCredits);
        for (const auto& [k, v] : stored) rig.store->SetString(k, v);
        balance = &rig.CreditLabel();
        credits = &balance->gameObject();
    }
    void Press(const Button& b) {
        rig.engine.Send(*b.object, "OnClick");  // what the UI toolkit sends on a click
        // The frame after the message lets the balance label catch up and a requested load happen
        // before the test looks.
        rig.Frame();
    }
};

}  // namespace

TEST(TrackLocked, ThePanelStartsLockedOnAnEmptyStoreAndUnlockedOnceBought) {
    for (bool bought : {false, true}) {
        SCOPED_TRACE(bought ? "bought" : "empty store");
        Shop s(0, bought ? std::vector<std::pair<std::string, std::string>>{{"Track3", "Unlocked"}}
                         : std::vector<std::pair<std::string, std::string>>{});
        const Button b = MakeButton(s.rig, "Track3", 800, s.credits);
        s.rig.Frame();
        EXPECT_EQ(s.rig.store->GetString("Track3"), bought ? "Unlocked" : "Locked");
        EXPECT_EQ(b.track->locked, !bought);
        EXPECT_EQ(b.lockOverlay->activeSelf(), !bought);
        EXPECT_EQ(b.priceTag->activeSelf(), !bought);
        EXPECT_EQ(b.caption->text, bought ? "Track3 RACE" : "BUY NOW");
    }
}

TEST(TrackLocked, AClickBuysOnlyWithMoreCreditsThanThePriceAndASecondClickRaces) {
    struct Case {
        int balance;
        bool bought;
        int left;
    };
    // The balance must exceed the price: 800 against 800 buys nothing, 801 buys and leaves 1.
    for (const Case c : {Case{800, false, 800}, Case{801, true, 1}}) {
        SCOPED_TRACE(c.balance);
        Shop s(c.balance);
        const Button b = MakeButton(s.rig, "Track3", 800, s.credits);
        s.rig.Frame();
        // The journal starts after the first frame, so the "Locked" written when the button starts
        // is not in its list.
        WriteJournal journal(s.rig.files.store());
        s.Press(b);
        EXPECT_EQ(s.rig.store->GetInt("Credits"), c.left);
        EXPECT_EQ(b.track->locked, !c.bought);
        EXPECT_EQ(b.lockOverlay->activeSelf(), !c.bought);
        EXPECT_EQ(b.priceTag->activeSelf(), !c.bought);
        EXPECT_EQ(b.caption->text, c.bought ? "Track3 RACE" : "BUY NOW");
        EXPECT_EQ(s.balance->text, c.bought ? "1" : "800");
        EXPECT_TRUE(s.rig.Loaded().empty()) << "buying does not start the race";
        EXPECT_TRUE(s.rig.journal.empty()) << "the track buttons make no sound";
        // The order counts too: the track is stored as unlocked before the credits are taken.
        EXPECT_EQ(journal.Keys(), (c.bought ? std::vector<std::string>{"Track3", "Credits"}
                                            : std::vector<std::string>{}));
        if (!c.bought) continue;
        // Time is stopped on purpose, to prove that starting the race sets the scale back to 1.
        // The loaded scene is "Loading"; the track to race travels through the store under
        // "NextLevel".
        s.rig.engine.time().SetTimeScale(0);
        s.Press(b);
        EXPECT_EQ(s.rig.engine.time().timeScale(), 1);
        EXPECT_EQ(s.rig.store->GetString("NextLevel"), "Track3");
        EXPECT_EQ(s.rig.Loaded(), std::vector<std::string>{"Loading"});
    }
}

TEST(TrackLocked, TwoPurchasesInOneVisitPayFromTheSameBalance) {
    Shop s(1000);
    const Button a = MakeButton(s.rig, "Track2", 400, s.credits);
    const Button b = MakeButton(s.rig, "Track3", 500, s.credits);
    s.rig.Frame();
    s.Press(a);
    // Both buttons started at a balance of 1000. Paying from a remembered value would leave 500
    // here instead of 100.
    s.Press(b);  // 600 left: still more than 500
    EXPECT_EQ(s.rig.store->GetInt("Credits"), 100);
    EXPECT_FALSE(b.track->locked);
    EXPECT_EQ(s.balance->text, "100");
}

TEST(TrackLocked, ATrackBoughtWithCreditsIsUnlockedOnItsXPPanelToo) {
    Tracks t;
    t.rig.store->SetInt("Credits", 3000);
    // No XP is stored beyond 0, far below the panel's 1500, so only the state shared under the key
    // "Track3" can open it. The panel is made after the purchase because it decides at its start.
    const Button b = MakeButton(t.rig, "Track3", 2000, nullptr);
    t.rig.Frame();
    t.rig.engine.Send(*b.object, "OnClick");
    TrackGUI& p = t.Panel({"Track3", 1500});
    t.rig.Frame();
    EXPECT_FALSE(p.locked);
    EXPECT_EQ(t.rig.store->GetInt("Credits"), 1000);
    EXPECT_EQ(t.rig.Errors(), 0);
}

TEST(TrackManager, TheArrowMessagesStepThroughThePanelsWrappingAtBothEnds) {
    struct Case {
        int panels;
        std::vector<const char*> messages;
        std::vector<int> shown;
    };
    // From panel 0 of three, "Back" wraps to 2 and then steps to 1, "fwd" returns to 2 and wraps
    // to 0. A single panel wraps onto itself and must stay active.
    const Case cases[] = {{3, {"Back", "Back", "fwd", "fwd"}, {2, 1, 2, 0}},
                          {2, {"fwd", "fwd"}, {1, 0}},
                          {1, {"fwd", "Back"}, {0, 0}}};
    for (const Case& c : cases) {
        Rig rig;
        GameObject& o = rig.engine.CreateObject("TrackManager");
        TrackManager& m = o.AddComponent<TrackManager>();
        for (int i = 0; i < c.panels; ++i) {
            GameObject& panel = rig.engine.CreateObject("Panel" + std::to_string(i));
            panel.SetActive(i == 0);
            m.TrackInUse.push_back(&panel);
        }
        m.TrackToSelect = 2;  // whatever the scene says, the first panel is shown at start
        rig.Frame();
        EXPECT_EQ(m.TrackToSelect, 0);
        for (size_t k = 0; k < c.messages.size(); ++k) {
            // The message must reach exactly one receiver, and the panels are compared without a
            // frame in between, so the switch has to happen within the call.
            EXPECT_EQ(rig.engine.Send(o, c.messages[k]), 1);
            EXPECT_EQ(m.TrackToSelect, c.shown[k]);
            for (int i = 0; i < c.panels; ++i)
                EXPECT_EQ(m.TrackInUse[i]->activeSelf(), i == c.shown[k]) << k << " " << i;
        }
    }
}

TEST(ShowTrackSelection, TheMainContentsRunBackAndHideWhileTheTrackSelectionShowsAtOnce) {
    Rig rig;
    AnimationClip slide("SlideIn");
    slide.length = 1.5f;
    auto content = [&](const std::string& name) -> GameObject& {
        GameObject& o = rig.engine.CreateObject(name);
        Animation& anim = o.AddComponent<Animation>();
        anim.clips = {&slide};
        // The clip must not run by itself, and AnimSpeed asks for speed 1, so the speed of -2 seen
        // later comes from the click.
        anim.playAutomatically = false;
        AnimSpeed& s = o.AddComponent<AnimSpeed>();
        s.Anim = "SlideIn";
        s.Speed = 1;
        return o;
    };
    GameObject& logo = content("Logo");
    GameObject& buttons = content("Buttons");
    GameObject& list = rig.engine.CreateObject("TrackList");
    GameObject& arrows = rig.engine.CreateObject("Arrows");
    list.SetActive(false);
    arrows.SetActive(false);
    GameObject& o = rig.engine.CreateObject("Tracks");
    o.AddComponent<UiButton>();
    auto& show = o.AddComponent<ShowTrackSelection>();
    show.myMainContents = {&logo, &buttons};
    show.TrackSelection = {&list, &arrows};
    rig.Frames(3);

    rig.engine.Send(o, "OnClick");
    EXPECT_TRUE(list.activeSelf());
    EXPECT_TRUE(arrows.activeSelf());
    for (GameObject* c : {&logo, &buttons}) {
        Animation::State* s = (*c->GetComponent<Animation>())["SlideIn"];
        // Running backwards only works from the end of the clip: at time 0 a negative speed would
        // have nothing left to play.
        EXPECT_FLOAT_EQ(s->speed, -2);
        EXPECT_FLOAT_EQ(s->normalizedTime(), 1);
    }
    // The contents must stay visible while they slide out: still there after 29 frames, gone after
    // 31. The gap leaves room for rounding at the frame where the clip ends.
    rig.Frames(29);
    EXPECT_TRUE(logo.activeSelf());
    rig.Frames(2);
    EXPECT_FALSE(logo.activeSelf());
    EXPECT_FALSE(buttons.activeSelf());
    EXPECT_EQ(rig.Errors(), 0);
}
