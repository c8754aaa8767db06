/*
 * Checks that messages sent by name reach the right handlers. A component lists its handlers in
 * Messages, and Engine::Send runs the matching ones on an object and returns how many ran. The
 * tests read the outcome from that count, from the components' fields and from the engine's log.
 */
#include <gtest/gtest.h>

#include "Probe.h"

using namespace apex;

namespace {

class Counter : public Component {
    APEX_COMPONENT(Counter)
  public:
    // Each handler has its own field, zero or empty until it runs, so a refused message can be
    // told from a delivered one.
    int laps = 0, autos = 0;
    float speed = 0;
    std::string said;
    void Messages(MessageTable& m) override {
        m("Getlaps", &Counter::Getlaps);
        m("Auto", &Counter::Auto);
        m("Speed", &Counter::Speed);
        m("Say", &Counter::Say);
    }
    void Getlaps(int lap) { laps = lap; }
    void Auto() { ++autos; }
    void Speed(float s) { speed = s; }
    void Say(std::string s) { said = s; }
};

// Shares the name "Auto" with Counter, so that one message finds two receivers on one object.
class AlsoAuto : public Component {
    APEX_COMPONENT(AlsoAuto)
  public:
    int autos = 0;
    void Messages(MessageTable& m) override { m("Auto", &AlsoAuto::Auto); }
    void Auto() { ++autos; }
};

}  // namespace

TEST(Messages, EveryComponentWithTheHandlerRuns) {
    Engine e;
    auto& o = e.CreateObject("MotoPlayer");
    auto& a = o.AddComponent<Counter>();
    auto& b = o.AddComponent<AlsoAuto>();
    o.AddComponent<Probe>();  // has no handler: not an error while another answers
    EXPECT_EQ(e.Send(o, "Auto"), 2);
    EXPECT_EQ(e.Send(o, "Getlaps", 3), 1);
    EXPECT_EQ(e.Send(o, "Speed", 12), 1) << "an integer is a fine number";
    EXPECT_EQ(e.Send(o, "Say", std::string("hi")), 1);
    EXPECT_EQ(a.autos, 1);
    EXPECT_EQ(b.autos, 1);
    EXPECT_EQ(a.laps, 3);
    EXPECT_FLOAT_EQ(a.speed, 12.0f);
    EXPECT_EQ(a.said, "hi");
    EXPECT_EQ(e.log().Count(LogLevel::Error), 0);

    // A disabled component still answers.
    a.SetEnabled(false);
    EXPECT_EQ(e.Send(o, "Getlaps", 4), 1);
    EXPECT_EQ(a.laps, 4);
}

TEST(Messages, NoReceiverWritesOneErrorLineAndNothingElse) {
    Engine e;
    auto& o = e.CreateObject("PlayServices");
    auto& p = o.AddComponent<Probe>();
    // Set away from its default of 0, so that a failed send that reset the component would show.
    p.count = 5;
    EXPECT_EQ(e.Send(o, "SubmitScores", 61234), 0);
    // Stops the test here on a wrong size, since the lines below index the first entry.
    ASSERT_EQ(e.log().Lines().size(), 1u);
    EXPECT_EQ(e.log().Lines()[0].level, LogLevel::Error);
    EXPECT_NE(e.log().Lines()[0].text.find("SubmitScores"), std::string::npos);
    EXPECT_NE(e.log().Lines()[0].text.find("PlayServices"), std::string::npos);
    EXPECT_EQ(e.log().MissingReceivers(), 1);
    EXPECT_EQ(p.count, 5);

    // An inactive object receives nothing either.
    auto& c = e.CreateObject("Hidden").AddComponent<Counter>();
    c.gameObject().SetActive(false);
    // Counter does handle "Auto", so the 0 comes from the object being inactive. The count of
    // missing receivers adds up, from 1 to 2.
    EXPECT_EQ(e.Send(c.gameObject(), "Auto"), 0);
    EXPECT_EQ(c.autos, 0);
    EXPECT_EQ(e.log().MissingReceivers(), 2);
}

TEST(Messages, AnArgumentOfTheWrongKindIsRefusedWithAnError) {
    Engine e;
    auto& o = e.CreateObject("MotoPlayer");
    auto& c = o.AddComponent<Counter>();
    // A handler that refuses its argument is not counted as a receiver, which is what brings the
    // second error.
    EXPECT_EQ(e.Send(o, "Getlaps", std::string("five")), 0);
    EXPECT_EQ(c.laps, 0);
    EXPECT_EQ(e.log().Count(LogLevel::Error), 2);  // the mismatch, then no receiver
}
