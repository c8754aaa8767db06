// The garage: its frame, the bike cycler and the bike panels with their purchases.
#include <gtest/gtest.h>

#include <optional>

#include "FrontRig.h"
#include "game/frontend/BikeLocked.h"
#include "game/frontend/BikeManager.h"
#include "game/frontend/CreditManager.h"
#include "game/frontend/GarageGUI.h"
#include "game/race/BikeIndex.h"

using namespace apex;
using front_test::Assets;
using front_test::Rig;
using front_test::WriteJournal;
using Kind = GuiItem::Kind;

namespace {

// One bike as the scene sets it up. The name serves three ends: it names the bike's object and its
// textures, and it is the bike's key in the store.
struct BikeDef {
    // A constructor, not an aggregate: GCC 12 at -O3 takes the aggregate's string in a table of
    // cases for uninitialised.
    BikeDef(std::string n, int p = 0, bool l = true, bool s = true)
        : name(std::move(n)), price(p), locked(l), show(s) {}
    std::string name;
    int price = 0;
    // The scene's own flags, before the store has its say.
    bool locked = true;
    bool show = true;
};

// A garage as the scene builds it: the frame, the cycler and one panel per bike, the first
// bike shown. Every panel shares the rectangles; pictures and styles are their own.
struct Garage {
    // Declared before select, buy and skin because their initialisers call into it, and members
    // are built in declaration order.
    Assets a;
    Rig rig;
    PlayServices* services = nullptr;
    GarageGUI* frame = nullptr;
    BikeManager* manager = nullptr;
    // Index i is the i-th BikeDef, that panel's bikeIndex and the i-th entry of the manager's
    // BikeInUse.
    std::vector<BikeLocked*> panels;
    UiLabel* creditLabel = nullptr;
    GuiStyle* select = a.Style("Select");
    GuiStyle* buy = a.Style("Buy");
    GuiSkin* skin = a.Skin("GarageSkin", 9);

    struct Options {
        bool services = true;
        bool creditManager = false;
        // Left unset, no balance is written to the store, unlike xp, which is written even at its
        // default of 0.
        std::optional<int> credits;
        int xp = 0;
        std::vector<std::pair<std::string, std::string>> stored;  // texts already saved

        // The comma assigns first and then yields the options themselves, so calls chain, as in
        // Options().WithCreditManager().Credits(501).
        Options& Credits(int c) { return credits = c, *this; }
        Options& Xp(int x) { return xp = x, *this; }
        Options& NoServices() { return services = false, *this; }
        Options& WithCreditManager() { return creditManager = true, *this; }
        Options& Stored(std::string key, std::string text) {
            stored.emplace_back(std::move(key), std::move(text));
            return *this;
        }
    };

    // Saved values go in first, because a panel reads the store when it starts. The services and
    // the credit label follow, then the objects with their fields, and last one frame that starts
    // and draws them, so a test can check the first picture straight away.
    Garage(const std::vector<BikeDef>& bikes, Options o) {
        if (o.credits) rig.store->SetInt("Credits", *o.credits);
        rig.store->SetInt("XP", o.xp);
        for (const auto& [key, text] : o.stored) rig.store->SetString(key, text);
        if (o.services) services = &rig.Services();
        if (o.creditManager) creditLabel = &rig.CreditLabel();
        GameObject& managerObject = rig.engine.CreateObject("BikeManager");
        for (size_t i = 0; i < bikes.size(); ++i) {
            GameObject& bike = rig.engine.CreateObject(bikes[i].name + "Bike");
            // Just the first bike is active, so the other panels do not start, or touch the store,
            // until an arrow brings them up.
            bike.SetActive(i == 0);
            panels.push_back(&Panel(bike, bikes[i], int(i)));
        }
        manager = &managerObject.AddComponent<BikeManager>();
        for (BikeLocked* p : panels) manager->BikeInUse.push_back(&p->gameObject());
        GarageGUI& g = rig.engine.CreateObject("GarageGUI").AddComponent<GarageGUI>();
        frame = &g;
        g.bikeManager = &managerObject;
        g.R_ArrowR = {1130, 350, 100, 100}, g.R_Arrow = a.Style("Right");
        g.L_ArrowR = {50, 350, 100, 100}, g.L_Arrow = a.Style("Left");
        g.BackR = {30, 700, 200, 60}, g.BackStyle = a.Style("Back");
        g.CreditR = {880, 30, 50, 50}, g.Credit = a.Tex("Coin");
        g.XPr = {880, 90, 50, 50}, g.XP = a.Tex("Star");
        g.myCreditsR = {940, 30, 200, 50};
        g.myXPr = {940, 90, 200, 50};
        g.LogoR = {30, 20, 300, 90}, g.Logo = a.Tex("Logo");
        g.mySkin = skin;
        rig.Frame();
    }

    // Fills the fields without running a frame, so the caller's next frame is the one that starts
    // the panel. A test also uses it to add a second panel for a known bike to a running garage.
    BikeLocked& Panel(GameObject& bike, const BikeDef& def, int index) {
        BikeLocked& p = bike.AddComponent<BikeLocked>();
        p.BikeName = def.name;
        p.BikePrice = def.price;
        p.bikeIndex = index;
        p.locked = def.locked;
        p.show = def.show;
        p.SpecsR = {30, 140, 360, 200}, p.Specs = a.Tex(def.name + "Specs");
        // The buy and the select button share this rectangle, so one click position serves both
        // and the style tells which was drawn.
        p.SelectR = {490, 690, 300, 72};
        p.SelectStyle = select;
        p.BuyStyle = buy;
        p.LockR = {600, 250, 80, 100}, p.Lock = a.Tex(def.name + "Lock");
        p.PriceTagR = {880, 680, 280, 96}, p.PriceTag = a.Tex(def.name + "Tag");
        p.PriceR = {930, 680, 220, 96};
        p.mySkin = skin;
        return p;
    }

    BikeLocked& Shown() { return *panels[manager->BikeToSelect]; }
    // The shown panel's looks in the last pass.
    bool ShowsBuy() const { return rig.DrewButton(panels[0]->SelectR, buy); }
    bool ShowsSelect() const { return rig.DrewButton(panels[0]->SelectR, select); }
    void Buy() { rig.Click(panels[0]->SelectR); }
    void Forward() { rig.Click(frame->R_ArrowR); }
    void Backward() { rig.Click(frame->L_ArrowR); }
    // Needs the services object: after NoServices() the pointer is null and this must not be
    // called.
    std::vector<std::string> Received() const {
        std::vector<std::string> out;
        for (const auto& r : services->received) out.push_back(r.message);
        return out;
    }
};

}  // namespace

// Each row sets the scene's flags against a stored text, or none. The picture is checked along
// with the fields: a locked bike draws its lock, tag, price and buy button, an unlocked one has
// the select button in their place.
TEST(BikeLocked, TheStoreDecidesTheLockWhenThePanelStartsAndTheFreeBikeIsAlwaysUnlocked) {
    struct Case {
        const char* name;
        BikeDef bike;
        std::optional<std::string> stored;
        // The text under the bike's name once the panel has started. The free bike stored as
        // "Locked" ends as "Unlocked", so the panel writes the store as well as reading it.
        std::string after;
        bool locked;
    };
    const Case cases[] = {
        {"free bike, empty store", {"CBR_Red", 0}, std::nullopt, "Unlocked", false},
        {"free bike stored as locked", {"CBR_Red", 0}, "Locked", "Unlocked", false},
        {"other bike, empty store", {"CBR_Blue", 1500, false, false}, std::nullopt, "Locked", true},
        {"bought bike, scene says locked", {"CBR_Blue", 1500}, "Unlocked", "Unlocked", false},
        {"locked bike, scene says open",
         {"CBR_Blue", 1500, false, false},
         "Locked",
         "Locked",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Garage::Options o;
        if (c.stored) o.Stored(c.bike.name, *c.stored);
        Garage g({c.bike}, o);
        const BikeLocked& p = *g.panels[0];
        EXPECT_EQ(g.rig.store->GetString(c.bike.name), c.after);
        EXPECT_EQ(p.locked, c.locked);
        // In these rows show ends equal to locked whatever the scene said: the third row starts
        // with both false and ends with both true.
        EXPECT_EQ(p.show, c.locked);
        EXPECT_TRUE(g.rig.DrewTexture(p.Specs));
        EXPECT_EQ(g.rig.DrewTexture(p.Lock), c.locked);
        EXPECT_EQ(g.rig.DrewTexture(p.PriceTag), c.locked);
        const auto price = g.rig.At(Kind::Label, p.PriceR);
        ASSERT_EQ(price.size(), c.locked ? 1u : 0u);
        if (c.locked) {
            EXPECT_EQ(price[0]->text, "$ " + std::to_string(c.bike.price));
            EXPECT_EQ(price[0]->style, g.skin->custom(7));
        }
        EXPECT_EQ(g.ShowsBuy(), c.locked);
        EXPECT_EQ(g.ShowsSelect(), !c.locked);
    }
}

// A refused press leaves the store alone and clicks. An accepted one takes off the price, stores
// "Unlocked", plays "Buy" in place of "Click" and sends UnlockGarage to the services.
TEST(BikeLocked, APurchaseNeedsStrictlyMoreCreditsThanThePrice) {
    struct Case {
        int balance, price;
        bool bought;
        // Balance minus price when bought, 501 - 500 = 1, otherwise the untouched balance.
        int left;
    };
    const Case cases[] = {
        {500, 500, false, 500}, {501, 500, true, 1}, {0, 0, false, 0}, {499, 500, false, 499}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " for " + std::to_string(c.price));
        // A price of 0 does not make a bike free: in the 0 for 0 row this one stays locked, while
        // CBR_Red at the same price and index starts unlocked. The name sets the free bike apart.
        Garage g({{"CBR_Blue", c.price}}, Garage::Options().WithCreditManager().Credits(c.balance));
        g.Buy();
        EXPECT_EQ(g.rig.store->GetInt("Credits"), c.left);
        EXPECT_EQ(g.rig.store->GetString("CBR_Blue"), c.bought ? "Unlocked" : "Locked");
        EXPECT_EQ(g.rig.Cues("Buy"), c.bought ? 1 : 0);
        EXPECT_EQ(g.rig.Cues("Click"), c.bought ? 0 : 1);
        EXPECT_EQ(g.Received(),
                  c.bought ? std::vector<std::string>{"UnlockGarage"} : std::vector<std::string>{});
        EXPECT_EQ(g.creditLabel->text, std::to_string(c.left));
        // Bought: the select button takes the buy button's place in the same pass, and the
        // press that bought does not select as well.
        EXPECT_EQ(g.ShowsSelect(), c.bought);
        EXPECT_TRUE(g.rig.Loaded().empty());
        // The garage's own line keeps the balance it read when it started.
        EXPECT_TRUE(g.rig.DrewLabel("$ " + std::to_string(c.balance)));
    }
}

// The order matters if the run ends between the two writes: the player then has the bike and the
// old balance, not a charge without a bike.
TEST(BikeLocked, APurchaseWritesTheLockKeyBeforeTheBalanceAndStaysForLaterVisits) {
    Garage g({{"CBR_Blue", 500}}, Garage::Options().Credits(2000));
    // Attached after the garage has started, so the "Locked" that the panel wrote at its start is
    // not among the keys.
    WriteJournal journal(g.rig.files.store());
    g.Buy();
    EXPECT_EQ(journal.Keys(), (std::vector<std::string>{"CBR_Blue", "Credits"}));

    // The next run finds it bought, and a new panel for it shows the select button at once.
    EXPECT_EQ(g.rig.Reopened()->GetString("CBR_Blue"), "Unlocked");
    EXPECT_EQ(g.rig.Reopened()->GetInt("Credits"), 1500);
    GameObject& again = g.rig.engine.CreateObject("Again");
    BikeLocked& p = g.Panel(again, {"CBR_Blue", 500}, 0);
    g.rig.Frame();
    EXPECT_FALSE(p.locked);
    EXPECT_FALSE(p.show);
    EXPECT_EQ(g.rig.store->GetString("CBR_Blue"), "Unlocked");
}

// 1000 - 500 - 300 = 200. The gold bike's panel started while the balance was still 1000; paying
// from that reading would leave 700 and hand the first price back.
TEST(BikeLocked, ASecondPurchaseInOneVisitPaysFromWhatTheFirstLeft) {
    Garage g({{"CBR_Blue", 500}, {"CBR_Gold", 300}}, Garage::Options().Credits(1000));
    g.Forward();  // the second panel starts now, reading 1000
    g.Backward();
    g.Buy();
    g.Forward();
    g.Buy();
    EXPECT_EQ(g.rig.store->GetString("CBR_Blue"), "Unlocked");
    EXPECT_EQ(g.rig.store->GetString("CBR_Gold"), "Unlocked");
    EXPECT_EQ(g.rig.store->GetInt("Credits"), 200);
    EXPECT_EQ(g.rig.Cues("Buy"), 2);
}

TEST(BikeLocked, WithoutPlayServicesOrCreditManagerAPurchaseStillGoesThrough) {
    Garage g({{"CBR_Blue", 100}}, Garage::Options().NoServices().Credits(150));
    EXPECT_EQ(g.panels[0]->PlayService, nullptr);
    EXPECT_EQ(g.panels[0]->creditManager, nullptr);
    g.Buy();
    EXPECT_EQ(g.rig.store->GetString("CBR_Blue"), "Unlocked");
    EXPECT_EQ(g.rig.store->GetInt("Credits"), 50);
    EXPECT_EQ(g.rig.Errors(), 0);
}

// The index handed on is the second panel's bikeIndex. The two clicks counted are the arrow and
// the select button.
TEST(BikeLocked, SelectingAnUnlockedBikeHandsOnItsIndexAndGoesToTheMenu) {
    Garage g({{"CBR_Red"}, {"CBR_Blue", 10}}, Garage::Options().Stored("CBR_Blue", "Unlocked"));
    g.Forward();
    g.Buy();  // the same place: now the select button
    EXPECT_EQ(BikeIndex::myIndex, 1);
    EXPECT_EQ(g.rig.Loaded(), std::vector<std::string>{"Menu"});
    EXPECT_EQ(g.rig.Cues("Click"), 2);
}

// The two flags work apart: show being false puts up the select button, while locked being true
// makes its press do nothing, without even a cue.
TEST(BikeLocked, ASelectButtonOfALockedBikeDoesNothingAtAll) {
    // A stored text the panel does not know leaves the scene's flags: locked, no price shown.
    Garage g({{"CBR_Blue", 10, true, false}},
             Garage::Options().Credits(100).Stored("CBR_Blue", "Maybe"));
    const BikeLocked& p = *g.panels[0];
    EXPECT_TRUE(p.locked);
    EXPECT_FALSE(p.show);
    EXPECT_TRUE(g.ShowsSelect());
    g.Buy();
    EXPECT_EQ(g.rig.Cues("Click"), 0);
    EXPECT_TRUE(g.rig.Loaded().empty());
    EXPECT_EQ(g.rig.store->GetString("CBR_Blue"), "Maybe");
    EXPECT_EQ(g.rig.store->GetInt("Credits"), 100);
}

// The name is the store key, so a bike called "Credits" would put its lock text over the balance.
// The panel refuses such a name, logs an error and locks itself, although the scene said open.
TEST(BikeLocked, ANameThatIsAFixedKeyOrEmptyNeverOverwritesTheStore) {
    for (const std::string name : {"Credits", "XP", ""}) {
        SCOPED_TRACE("\"" + name + "\"");
        Garage g({{name, 10, false, false}}, Garage::Options().Credits(900).Xp(40));
        g.Buy();
        EXPECT_EQ(g.rig.store->GetInt("Credits"), 900);
        EXPECT_EQ(g.rig.store->GetInt("XP"), 40);
        EXPECT_FALSE(g.rig.store->HasKey(""));
        EXPECT_TRUE(g.panels[0]->locked);
        EXPECT_GE(g.rig.Errors(), 1);
    }
}

TEST(GarageGUI, ShowsTheBalanceAndExperienceAndGoesBackToTheMenu) {
    Garage g({{"CBR_Red"}}, Garage::Options().Credits(750).Xp(1200));
    const GuiStyle* eight = g.skin->custom(8);
    const auto balance = g.rig.At(Kind::Label, g.frame->myCreditsR);
    const auto xp = g.rig.At(Kind::Label, g.frame->myXPr);
    ASSERT_EQ(balance.size(), 1u);
    ASSERT_EQ(xp.size(), 1u);
    EXPECT_EQ(balance[0]->text, "$ 750");
    EXPECT_EQ(xp[0]->text, "1200");
    EXPECT_EQ(balance[0]->style, eight);
    EXPECT_EQ(xp[0]->style, eight);
    for (const Texture* t : {g.frame->Logo, g.frame->Credit, g.frame->XP})
        EXPECT_TRUE(g.rig.DrewTexture(t));
    g.rig.Click(g.frame->BackR);
    EXPECT_EQ(g.rig.Loaded(), std::vector<std::string>{"Menu"});
    EXPECT_EQ(g.rig.Cues("Click"), 1);
}

// With three bikes, f f f b goes from 0 to 1, 2 and round to 0, then left past the start to 2. A
// single bike wraps onto itself, and its arrows still click.
TEST(BikeManager, TheArrowsStepThroughTheBikesWrappingAtBothEnds) {
    struct Case {
        int bikes;
        std::vector<char> presses;  // 'f' right arrow, 'b' left arrow
        std::vector<int> shown;     // after each press
    };
    const Case cases[] = {
        {3, {'f', 'f', 'f', 'b'}, {1, 2, 0, 2}},
        {3, {'b', 'b', 'f'}, {2, 1, 2}},
        {1, {'f', 'b'}, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<BikeDef> bikes;
        for (int i = 0; i < c.bikes; ++i) bikes.push_back({"Bike" + std::to_string(i), 10});
        Garage g(bikes, {});
        for (size_t k = 0; k < c.presses.size(); ++k) {
            c.presses[k] == 'f' ? g.Forward() : g.Backward();
            SCOPED_TRACE("press " + std::to_string(k));
            EXPECT_EQ(g.manager->BikeToSelect, c.shown[k]);
            for (int i = 0; i < c.bikes; ++i)
                EXPECT_EQ(g.panels[i]->gameObject().activeSelf(), i == c.shown[k]) << i;
            // Only the shown bike's panel draws.
            EXPECT_TRUE(g.rig.DrewTexture(g.panels[c.shown[k]]->Specs));
        }
        EXPECT_EQ(g.rig.Cues("Click"), int(c.presses.size()));
    }
}

// There is no GarageGUI here, so the two stepping messages are sent to the object by name. With no
// bikes there is no count to wrap around, and the index has to stay 0.
TEST(BikeManager, AnEmptyListHasNothingToStep) {
    Assets a;
    Rig rig;
    GameObject& o = rig.engine.CreateObject("BikeManager");
    auto& m = o.AddComponent<BikeManager>();
    rig.Frame();
    rig.engine.Send(o, "fwd");
    rig.engine.Send(o, "Back");
    EXPECT_EQ(m.BikeToSelect, 0);
    EXPECT_EQ(rig.Errors(), 0);
}
