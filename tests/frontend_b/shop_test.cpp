// The bike and rider shops: panels, showrooms, the balance label and the race-scene dressers.
#include <gtest/gtest.h>

#include "FrontRig.h"
#include "game/frontend/CBRManager.h"
#include "game/frontend/CBR_Locked.h"
#include "game/frontend/CreditManager.h"
#include "game/frontend/GetRandomTex.h"
#include "game/frontend/GetTex.h"
#include "game/frontend/PlayerLocked.h"
#include "game/frontend/PlayerManager.h"
#include "platform/render/MeshRenderer.h"

using namespace apex;
using front_test::Rig;
using front_test::WriteJournal;

namespace {

// The two panel kinds differ only in their field names and keys.
struct Bike {
    using Panel = CBR_Locked;
    // An item's name is also its store key, so this is both the name given to the free panel and
    // the key its lock state is read from.
    static constexpr const char* kFree = "CBR_1";
    static constexpr const char* kSelection = "SelectedIndex";
    static constexpr const char* kBonus = "Bonus";
    static constexpr const char* kStyle = "Style";
    static void Set(Panel& p, const std::string& name, int price, int index) {
        p.BikeName = name;
        p.BikePrice = price;
        p.bikeIndex = index;
    }
};
// Both panel classes call their actions BuyBike and SelectBike, so the typed tests can use them
// directly. Only the differently named fields have to go through Set.
struct Rider {
    using Panel = PlayerLocked;
    static constexpr const char* kFree = "Player_1";
    static constexpr const char* kSelection = "SelectedPlayer";
    static constexpr const char* kBonus = "PlayerBonus";
    static constexpr const char* kStyle = "PlayerStyle";
    static void Set(Panel& p, const std::string& name, int price, int index) {
        p.PlayerName = name;
        p.PlayerPrice = price;
        p.PlayerIndex = index;
    }
};

// A panel with every part the scene gives it; it starts in the next frame.
template <class Kind>
struct PanelParts {
    typename Kind::Panel* panel = nullptr;
    GameObject *priceTag, *buy, *select, *mark;
    UiLabel *price, *bonus, *style;

    // The components are added to a live object and wired afterwards. That works because the panel
    // starts in the next frame, so a test must finish its setup before calling rig.Frame().
    PanelParts(Rig& rig, const std::string& name, int price, int index, int bonus = 7,
               int style = 9) {
        GameObject& root = rig.engine.CreateObject(name + "Panel");
        auto part = [&](const char* n) { return &rig.engine.CreateObject(name + n, &root); };
        // The call depends on the template parameter, so the word template is needed for
        // AddComponent to be read as a template.
        auto label = [&](const char* n) { return &part(n)->template AddComponent<UiLabel>(); };
        priceTag = part("Tag");
        buy = part("Buy");
        select = part("Select");
        mark = part("Mark");
        // The parameters price, bonus and style hide the label members of the same names, so the
        // members have to be reached through this.
        this->price = label("Price");
        this->bonus = label("Bonus");
        this->style = label("Style");
        panel = &root.AddComponent<typename Kind::Panel>();
        Kind::Set(*panel, name, price, index);
        panel->PriceTag = priceTag;
        panel->PriceLabel = this->price;
        panel->BuyButton = buy;
        panel->SelectButton = select;
        panel->SelectToggle = mark;
        panel->myBonus = bonus;
        panel->BonusLabel = this->bonus;
        panel->myStyle = style;
        panel->StyleLabel = this->style;
    }
    // Checks the panel's own flags together with what is visible, so a panel that changes one
    // without the other fails.
    bool LooksLocked() const {
        return panel->locked && panel->show && priceTag->activeSelf() && buy->activeSelf() &&
               !select->activeSelf() && !mark->activeSelf();
    }
    // The mark is left out on purpose, because an unlocked item may or may not be the selected
    // one. Tests check it separately.
    bool LooksUnlocked() const {
        return !panel->locked && !panel->show && !priceTag->activeSelf() && !buy->activeSelf() &&
               select->activeSelf();
    }
};

// "CreditManager" with its label, as the shop's top bar has it.
CreditManager& MakeCreditLabel(Rig& rig) {
    // The label is linked while the object is dormant, because the balance is read and shown when
    // the component is enabled.
    GameObject& o = rig.Dormant("CreditManager");
    auto& label = o.AddComponent<UiLabel>();
    auto& credits = o.AddComponent<CreditManager>();
    credits.MoneyLabel = &label;
    o.SetActive(true);
    return credits;
}

template <class Kind>
class ShopPanel : public ::testing::Test {};
using Kinds = ::testing::Types<Bike, Rider>;
// Each TYPED_TEST below runs once for bikes and once for riders, so a change to one panel class
// has to keep to the same rules as the other.
TYPED_TEST_SUITE(ShopPanel, Kinds);

}  // namespace

TYPED_TEST(ShopPanel, AnEmptyStoreUnlocksOnlyTheFreeItemAndLocksTheRest) {
    Rig rig;
    // The two panels have different ratings, so the stored 3 and 4 checked at the end can only
    // have come from the free one.
    PanelParts<TypeParam> free(rig, TypeParam::kFree, 0, 0, 3, 4);
    PanelParts<TypeParam> other(rig, "Item_2", 250, 1, 5, 6);
    rig.Frame();

    EXPECT_EQ(rig.store.GetString(TypeParam::kFree), "Unlocked");
    EXPECT_TRUE(free.LooksUnlocked());
    // The missing selection reads 0, so the free item at index 0 shows its mark.
    EXPECT_TRUE(free.mark->activeSelf());
    EXPECT_EQ(free.bonus->text, "3");
    EXPECT_EQ(free.style->text, "4");

    EXPECT_EQ(rig.store.GetString("Item_2"), "Locked");
    EXPECT_TRUE(other.LooksLocked());
    EXPECT_EQ(other.price->text, "250");
    EXPECT_EQ(other.bonus->text, "5");
    EXPECT_EQ(other.style->text, "6");
    EXPECT_EQ(rig.store.GetInt("Credits"), 0);
    EXPECT_FALSE(rig.store.HasKey("Credits")) << "reading the balance writes nothing";
    // Only the unlocked panel writes its ratings.
    EXPECT_EQ(rig.store.GetInt(TypeParam::kBonus), 3);
    EXPECT_EQ(rig.store.GetInt(TypeParam::kStyle), 4);
}

TYPED_TEST(ShopPanel, TheFreeItemIsUnlockedEvenOverAStoredLockAndNothingEverRelocks) {
    Rig rig;
    rig.store.SetString(TypeParam::kFree, "Locked");
    rig.store.SetString("Item_2", "Unlocked");
    // The free item has index 0 and the bought one index 1, so the mark has to follow the stored
    // selection and not the item that is free.
    rig.store.SetInt(TypeParam::kSelection, 1);
    PanelParts<TypeParam> free(rig, TypeParam::kFree, 0, 0);
    PanelParts<TypeParam> bought(rig, "Item_2", 900, 1);
    rig.Frame();
    EXPECT_EQ(rig.store.GetString(TypeParam::kFree), "Unlocked");
    EXPECT_TRUE(free.LooksUnlocked());
    EXPECT_FALSE(free.mark->activeSelf()) << "index 1 is the one selected";
    EXPECT_EQ(rig.store.GetString("Item_2"), "Unlocked");
    EXPECT_TRUE(bought.LooksUnlocked());
    EXPECT_TRUE(bought.mark->activeSelf());
}

TYPED_TEST(ShopPanel, APurchaseNeedsMoreCreditsThanThePrice) {
    struct Case {
        int balance, price;
        bool bought;
        int left;
    };
    // The balance must be strictly greater than the price: 300 for 300 is refused, while 301 goes
    // through and leaves 1. The same rule refuses a price of 0 with no credits and grants it with
    // 1.
    const Case cases[] = {{300, 300, false, 300},
                          {301, 300, true, 1},
                          {0, 0, false, 0},
                          {1, 0, true, 1},
                          {50, 300, false, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " for " + std::to_string(c.price));
        Rig rig;
        CreditManager& credits = MakeCreditLabel(rig);
        PanelParts<TypeParam> item(rig, "Item_2", c.price, 1);
        UiLabel& why = rig.engine.CreateObject("Why").AddComponent<UiLabel>();
        item.panel->MessageLabel = &why;
        rig.Frame();
        // The balance changes after the panel has started, so the purchase passes only if it reads
        // the store again at the click.
        rig.store.SetInt("Credits", c.balance);  // earned while the shop was open
        item.panel->BuyBike();
        // A refusal says why, with the numbers; a purchase leaves nothing to explain.
        EXPECT_EQ(why.text, c.bought ? ""
                                     : "NOT ENOUGH CREDITS\n$ " + std::to_string(c.price) +
                                           " needed, you have $ " + std::to_string(c.balance));
        EXPECT_EQ(rig.store.GetString("Item_2"), c.bought ? "Unlocked" : "Locked");
        EXPECT_EQ(rig.store.GetInt("Credits"), c.left);
        // TotalCredits holds the balance as it was before paying: 301 in the second case, where
        // the store is left with 1.
        EXPECT_EQ(item.panel->TotalCredits, c.balance);
        if (c.bought) {
            EXPECT_TRUE(item.LooksUnlocked());
            EXPECT_FALSE(item.mark->activeSelf()) << "bought is not selected";
            EXPECT_EQ(credits.MoneyLabel->text, std::to_string(c.left));
        } else {
            EXPECT_TRUE(item.LooksLocked());
        }
    }
}

TYPED_TEST(ShopPanel, APurchaseWritesTheLockKeyBeforeTheLoweredBalanceAndOnlyOnce) {
    Rig rig;
    rig.store.SetInt("Credits", 1000);
    PanelParts<TypeParam> item(rig, "Item_2", 400, 1);
    rig.Frame();
    // The journal begins after the first frame, so the lock state that the panel writes on
    // starting is not counted.
    WriteJournal journal(rig.store.Path());
    item.panel->BuyBike();
    // The remaining 600 credits would still pay the price of 400, so it is the unlocked state and
    // not a lack of money that stops this click.
    item.panel->BuyBike();  // unlocked now: the second click buys nothing
    // With the item written first, a stop between the two writes leaves the item bought and the
    // credits unspent, and not credits gone for nothing.
    EXPECT_EQ(journal.Keys(), (std::vector<std::string>{"Item_2", "Credits"}));
    EXPECT_EQ(rig.store.GetInt("Credits"), 600);
}

TYPED_TEST(ShopPanel, APurchaseGoesThroughWithoutACreditLabel) {
    Rig rig;
    rig.store.SetInt("Credits", 500);
    PanelParts<TypeParam> item(rig, "Item_2", 100, 1);
    rig.Frame();
    // No object named "CreditManager" was made, so the panel has no label to refresh, and the
    // purchase has to cope with the null pointer.
    EXPECT_EQ(item.panel->creditManager, nullptr);
    item.panel->BuyBike();
    EXPECT_EQ(rig.store.GetInt("Credits"), 400);
    EXPECT_EQ(rig.store.GetString("Item_2"), "Unlocked");
}

TYPED_TEST(ShopPanel, SelectingWritesIndexThenRatingsAndLeavesEarlierMarks) {
    Rig rig;
    rig.store.SetString("Item_2", "Unlocked");
    rig.store.SetString("Item_3", "Unlocked");
    // The indexes start at 2 because a missing selection reads as 0. Neither panel may begin with
    // a mark.
    PanelParts<TypeParam> two(rig, "Item_2", 0, 2, 21, 22);
    PanelParts<TypeParam> three(rig, "Item_3", 0, 3, 31, 32);
    rig.Frame();
    EXPECT_FALSE(two.mark->activeSelf());
    EXPECT_FALSE(three.mark->activeSelf());

    // Unlocked panels write their ratings when they start, so the journal is opened after the
    // frame to see only the writes of the two selections.
    WriteJournal journal(rig.store.Path());
    two.panel->SelectBike();
    three.panel->SelectBike();
    const std::vector<std::string> order = {TypeParam::kSelection, TypeParam::kBonus,
                                            TypeParam::kStyle};
    // Each selection writes the same three keys in the same order, so two clicks give six entries.
    // The second panel's values are the ones left in the store.
    std::vector<std::string> want = order;
    want.insert(want.end(), order.begin(), order.end());
    EXPECT_EQ(journal.Keys(), want);
    EXPECT_EQ(rig.store.GetInt(TypeParam::kSelection), 3);
    EXPECT_EQ(rig.store.GetInt(TypeParam::kBonus), 31);
    EXPECT_EQ(rig.store.GetInt(TypeParam::kStyle), 32);
    EXPECT_TRUE(two.mark->activeSelf()) << "marks stay until the shop opens again";
    EXPECT_TRUE(three.mark->activeSelf());
}

TYPED_TEST(ShopPanel, AFixedKeyAsItemNameNeverOverwritesTheBalance) {
    Rig rig;
    rig.store.SetInt("Credits", 5000);
    // The item name is the key for its lock state, so this name would put "Locked" or "Unlocked"
    // where the balance is kept.
    PanelParts<TypeParam> bad(rig, "Credits", 100, 1);
    rig.Frame();
    // 5000 credits are far more than the price of 100, so the refusal comes from the name. The
    // panel stays locked and an error is logged.
    bad.panel->BuyBike();
    EXPECT_EQ(rig.store.GetInt("Credits"), 5000);
    EXPECT_TRUE(bad.LooksLocked());
    EXPECT_GT(rig.engine.log().Count(LogLevel::Error), 0);
}

namespace {

// A showroom: the model (a renderer), its textures and one panel object per entry.
struct Showroom {
    // The textures are owned here, and tex holds plain pointers to them for the shop components.
    // Each texture has its own allocation, so the pointers stay good while the list grows, but the
    // room has to outlive their use.
    std::vector<std::unique_ptr<Texture>> owned;
    std::vector<Texture*> tex;
    std::vector<GameObject*> specs;
    GameObject* model;
    GameObject* helmet;

    Showroom(Rig& rig, int n) {
        model = &rig.engine.CreateObject("Model");
        model->AddComponent<MeshRenderer>();
        helmet = &rig.engine.CreateObject("Helmet");
        helmet->AddComponent<MeshRenderer>();
        for (int i = 0; i < n; ++i) {
            owned.push_back(std::make_unique<Texture>("T" + std::to_string(i), 1, 1));
            tex.push_back(owned.back().get());
            // The panels begin dormant, so one that is active later was switched on by the shop
            // component under test.
            specs.push_back(&rig.Dormant("Panel" + std::to_string(i)));
        }
    }
    Texture* worn() const { return model->GetComponent<MeshRenderer>()->texture; }
    Texture* helmetWorn() const { return helmet->GetComponent<MeshRenderer>()->texture; }
    // Gives the index of the active panel when exactly one is active, and -1 when none is.
    int shown() const {
        int at = -1;
        for (size_t i = 0; i < specs.size(); ++i)
            if (specs[i]->activeSelf()) at = at < 0 ? int(i) : -2;
        return at;
    }
};

}  // namespace

TEST(Showrooms, OpenOnTheStoredChoiceAndStepForwardWrappingAround) {
    struct Case {
        const char* key;  // the selection key, or nullptr for an empty store
        int stored;
        int first;
    };
    const Case cases[] = {{nullptr, 0, 0}, {"SelectedIndex", 2, 2}, {"SelectedPlayer", 2, 2}};
    for (const Case& c : cases) {
        for (bool bikes : {true, false}) {
            SCOPED_TRACE(std::string(bikes ? "bikes " : "riders ") + (c.key ? c.key : "empty"));
            Rig rig;
            if (c.key) rig.store.SetInt(c.key, c.stored);
            // Each shop reads only its own key. A stored "SelectedPlayer" of 2 opens the rider
            // shop at 2, while the bike shop still opens at 0.
            const bool applies = !c.key || (std::string(c.key) == "SelectedIndex") == bikes;
            const int first = applies ? c.first : 0;
            Showroom room(rig, 3);
            GameObject& o = rig.engine.CreateObject("Shop");
            // The two managers name their index differently, so each branch supplies a reader and
            // the checks below can be shared. The captured component belongs to the shop object,
            // which lives on after the branch ends.
            std::function<int()> index;
            if (bikes) {
                auto& m = o.AddComponent<CBRManager>();
                m.CBR_Mat = room.model;
                m.CBR_Tex = room.tex;
                m.CBR_Specs = room.specs;
                index = [&m] { return m.BikeToSelect; };
            } else {
                auto& m = o.AddComponent<PlayerManager>();
                m.Player_Mat = room.model;
                m.Player_Helmet = room.helmet;
                m.Player_Tex = room.tex;
                m.Player_Specs = room.specs;
                index = [&m] { return m.PlayerToSelect; };
            }
            rig.Frame();
            // Step 0 checks how the shop opens, and the other three each follow a "fwd". From 2 in
            // a list of three this gives 2, 0, 1 and 2 again, which covers the wrap.
            const int steps[] = {first, (first + 1) % 3, (first + 2) % 3, first};
            for (int step = 0; step < 4; ++step) {
                if (step > 0) rig.engine.Send(o, "fwd");
                EXPECT_EQ(index(), steps[step]);
                EXPECT_EQ(room.shown(), steps[step]);
                EXPECT_EQ(room.worn(), room.tex[size_t(steps[step])]);
                if (!bikes) {
                    EXPECT_EQ(room.helmetWorn(), room.tex[size_t(steps[step])]);
                }
            }
        }
    }
}

TEST(Showrooms, AStoredIndexOutsideTheListsLeavesTheSceneAsItWasUntilAStep) {
    Rig rig;
    rig.store.SetInt("SelectedIndex", 7);
    Showroom room(rig, 3);
    auto& own = *room.model->GetComponent<MeshRenderer>();
    Texture sceneLook("SceneLook", 1, 1);
    // The model gets a look that is not in the list, so the test can tell an untouched model from
    // one painted with a list entry.
    own.texture = &sceneLook;
    GameObject& o = rig.engine.CreateObject("Shop");
    auto& m = o.AddComponent<CBRManager>();
    m.CBR_Mat = room.model;
    m.CBR_Tex = room.tex;
    m.CBR_Specs = room.specs;
    rig.Frame();
    EXPECT_EQ(room.worn(), &sceneLook);
    EXPECT_EQ(room.shown(), -1);
    m.fwd();
    // A step from outside the list starts at 0 and does not count on: 7 + 1 taken modulo 3 would
    // have given 2.
    EXPECT_EQ(m.BikeToSelect, 0);
    EXPECT_EQ(room.shown(), 0);
    EXPECT_EQ(room.worn(), room.tex[0]);
}

TEST(CreditLabel, ShowsTheBalanceWhenEnabledAndOnUpdate) {
    Rig rig;
    rig.store.SetInt("Credits", 1234);
    // The balance is stored before this call, because building the label enables it and that is
    // when it reads the store.
    CreditManager& credits = MakeCreditLabel(rig);
    EXPECT_EQ(credits.TotalCredit, 1234);
    EXPECT_EQ(credits.MoneyLabel->text, "1234");
    rig.store.SetInt("Credits", 99);
    EXPECT_EQ(credits.MoneyLabel->text, "1234") << "read on enable and update only";
    credits.UpdateCredits();
    EXPECT_EQ(credits.MoneyLabel->text, "99");
}

TEST(RaceDressers, TheChosenLooksGoOnThePlayersBikeAndRider) {
    Rig rig;
    // The two choices differ, so a dresser that read the other one's key would end with the wrong
    // index and the wrong texture.
    rig.store.SetInt("SelectedIndex", 1);
    rig.store.SetInt("SelectedPlayer", 2);
    // The riders room lends both of its models, and the helmets room lends only its textures. Body
    // and helmet thus have separate lists, and a mix-up between them shows.
    Showroom bikes(rig, 3), riders(rig, 3), helmets(rig, 3);
    GameObject& bike = rig.engine.CreateObject("MotoPlayer");
    bike.AddComponent<MeshRenderer>();
    // No target object is set for the bike, and the texture is expected on the renderer of the
    // object that carries the component.
    auto& dressBike = bike.AddComponent<GetTex>();
    dressBike.isBike = true;
    dressBike.Tex = bikes.tex;
    GameObject& rider = rig.engine.CreateObject("Rider");
    auto& dressRider = rider.AddComponent<GetTex>();
    dressRider.Helmet = riders.helmet;
    dressRider.HelmetTex = helmets.tex;
    dressRider.Body = riders.model;
    dressRider.BodyTex = riders.tex;
    rig.Frame();
    EXPECT_EQ(dressBike.index, 1);
    EXPECT_EQ(bike.GetComponent<MeshRenderer>()->texture, bikes.tex[1]);
    EXPECT_EQ(dressRider.index, 2);
    EXPECT_EQ(riders.helmetWorn(), helmets.tex[2]);
    EXPECT_EQ(riders.worn(), riders.tex[2]);
}

TEST(RaceDressers, RandomLooksStayInsideTheListsAndEmptyListsChangeNothing) {
    Rig rig;
    Showroom looks(rig, 4);
    // The choice is random, so it is drawn twenty times. Each round adds new objects, and the
    // frame starts their components.
    for (int run = 0; run < 20; ++run) {
        GameObject& ai = rig.engine.CreateObject("Enemy");
        auto& dress = ai.AddComponent<GetRandomTex>();
        dress.isPlayer = true;
        dress.Helmet = looks.helmet;
        dress.HelmetTex = looks.tex;
        dress.Body = looks.model;
        dress.BodyTex = looks.tex;
        GameObject& bike = rig.engine.CreateObject("EnemyBike");
        auto& paint = bike.AddComponent<GetRandomTex>();
        // The bike paint aims at the same model as the rider's body but has no textures. If an
        // empty list changed the model, the body check below would no longer match the rider's
        // index.
        paint.MainMat = looks.model;
        paint.Tex = {};
        rig.Frame();
        ASSERT_GE(dress.index, 0);
        ASSERT_LT(dress.index, 4);
        // Helmet and body are both checked against the one index, so the two parts have to come
        // from the same draw.
        EXPECT_EQ(looks.helmetWorn(), looks.tex[size_t(dress.index)]);
        EXPECT_EQ(looks.worn(), looks.tex[size_t(dress.index)]) << "an empty list paints nothing";
    }
}
