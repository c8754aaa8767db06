/*
 * Checks ScriptedInput, which reads timed input events from text, one JSON object per line, and
 * plays them into an InputState. Loading validates the lines, including whether each event fits
 * those before it, and throws InputScriptError with the source name and line. After that, Feed is
 * called once per frame, following BeginFrame, and applies the events whose time has come in file
 * order. The tests cover the load errors, writing events back as text, feeding by hand, and a
 * whole script file played at 60 frames a second.
 */
#include "platform/input/ScriptedInput.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/input/InputTestUtil.h"

namespace apex {
namespace {

using test::DescribeTouches;

struct BadScript {
    std::string before;  // good lines ahead of the bad one
    const char* text;
    // Counts from 1 over the whole text, including the lines of before and any blank ones.
    int line;
    const char* message;  // expected within the error, after "moves.jsonl:<line>: "
};

// Ends the event with a newline so that several can be joined into one script.
std::string Line(const char* json) {
    return std::string(json) + "\n";
}

TEST(ScriptedInputLoad, BadLinesNameSourceAndLine) {
    const std::string down0 = Line(R"({"t":0,"touch":"begin","id":0,"x":1,"y":2})");
    const std::string keyA = Line(R"({"t":0,"key":"down","name":"a"})");
    const std::string mouse0 = Line(R"({"t":0,"mouse":"down","button":0,"x":1,"y":2})");
    const std::vector<BadScript> cases = {
        // Lines and time
        {"", R"({"t":1,)", 1, "not valid JSON"},
        {"", "[1,2]", 1, "expected a JSON object"},
        {"", R"("tap")", 1, "expected a JSON object"},
        {"", R"({"key":"down","name":"a"})", 1, "missing \"t\""},
        {"", R"({"t":"1","scroll":1})", 1, "\"t\" must be a number"},
        {"", R"({"t":true,"scroll":1})", 1, "\"t\" must be a number"},
        {"", R"({"t":-0.5,"scroll":1})", 1, "\"t\" is negative"},
        {"", R"({"t":1e400,"scroll":1})", 1, "too large"},
        // A key given twice would let the last one win unseen.
        {"", R"({"t":1,"t":0.5,"scroll":1})", 1, "the key \"t\" is given twice"},
        {"", R"({"t":1,"scroll":1e39})", 1, "\"scroll\" is out of range"},
        {"", R"({"t":1,"axis":"Horizontal","value":[[[[[[[[[[1]]]]]]]]]]})", 1, "nested deeper"},
        {Line(R"({"t":2,"scroll":1})"), R"({"t":1.5,"scroll":1})", 2,
         "\"t\" 1.5 is earlier than the previous event's 2"},
        {"\n\n   \n", R"({"t":1})", 4, "no event kind"},
        {R"({"t":0,"scroll":1})" + std::string("\r\n\r\n"), "{oops}\r\n", 3, "not valid JSON"},
        {"", R"({"t":1,"gesture":"pinch"})", 1, "unknown event kind \"gesture\""},
        {"", R"({"t":1,"touch":null,"id":0})", 1, "\"touch\" must be a string, not null"},
        {"", R"({"t":1,"scroll":1,"key":"down","name":"a"})", 1, "more than one event kind"},
        // Touch
        {"", R"({"t":1,"touch":"tap"})", 1, "unknown touch verb \"tap\""},
        {"", R"({"t":1,"touch":7,"id":0})", 1, "\"touch\" must be a string"},
        {"", R"({"t":1,"touch":"begin","x":1,"y":1})", 1, "needs \"id\""},
        {"", R"({"t":1,"touch":"begin","id":1.5,"x":1,"y":1})", 1,
         "\"id\" must be an integer, not 1.5"},
        {"", R"({"t":1,"touch":"begin","id":"0","x":1,"y":1})", 1, "\"id\" must be an integer"},
        {"", R"({"t":1,"touch":"begin","id":0,"x":1})", 1, "needs both \"x\" and \"y\""},
        {"", R"({"t":1,"touch":"begin","id":0,"x":1,"y":"2"})", 1, "\"y\" must be a number"},
        {"", R"({"t":1,"touch":"begin","id":0,"x":1e39,"y":2})", 1, "\"x\" is out of range"},
        {"", R"({"t":1,"touch":"begin","id":0,"x":1,"y":2,"z":3})", 1, "unexpected field \"z\""},
        {down0, R"({"t":1,"touch":"begin","id":0,"x":5,"y":5})", 2,
         "touch \"begin\" for id 0 which is already down"},
        {"", R"({"t":1,"touch":"move","id":0,"x":5,"y":5})", 1,
         "touch \"move\" for id 0 which is not down"},
        {down0, R"({"t":1,"touch":"move","id":0,"y":5})", 2, "needs both \"x\" and \"y\""},
        {down0 + Line(R"({"t":1,"touch":"end","id":0})"), R"({"t":2,"touch":"end","id":0})", 3,
         "touch \"end\" for id 0 which is not down"},
        {down0, R"({"t":1,"touch":"cancel","id":1})", 2,
         "touch \"cancel\" for id 1 which is not down"},
        {down0, R"({"t":1,"touch":"end","id":0,"x":3})", 2, "needs both \"x\" and \"y\""},
        // Keys
        {"", R"({"t":1,"key":"press","name":"a"})", 1, "unknown key verb \"press\""},
        {"", R"({"t":1,"key":"down"})", 1, "needs \"name\""},
        {"", R"({"t":1,"key":"down","name":3})", 1, "\"name\" must be a string"},
        {"", R"({"t":1,"key":"down","name":""})", 1, "key name is empty"},
        {"", R"({"t":1,"key":"down","name":"Escape"})", 1, "must be lowercase"},
        {keyA, R"({"t":1,"key":"down","name":"a"})", 2,
         "key \"down\" for \"a\" which is already down"},
        {keyA, R"({"t":1,"key":"up","name":"b"})", 2, "key \"up\" for \"b\" which is not down"},
        {"", R"({"t":1,"key":"down","name":"a","id":2})", 1, "unexpected field \"id\""},
        // Axes and tilt
        {"", R"({"t":1,"axis":"Mouse X","value":1})", 1, "axis \"Mouse X\" cannot be set"},
        {"", R"({"t":1,"axis":"horizontal","value":1})", 1, "cannot be set"},
        {"", R"({"t":1,"axis":"Horizontal"})", 1, "needs \"value\""},
        {"", R"({"t":1,"axis":"Horizontal","value":"1"})", 1, "\"value\" must be a number"},
        {"", R"({"t":1,"tilt":[0,-1]})", 1, "\"tilt\" must be an array of 3 numbers"},
        {"", R"({"t":1,"tilt":[0,-1,0,0]})", 1, "\"tilt\" must be an array of 3 numbers"},
        {"", R"({"t":1,"tilt":[0,"-1",0]})", 1, "\"tilt\" must be an array of 3 numbers"},
        {"", R"({"t":1,"tilt":{"x":0,"y":-1,"z":0}})", 1, "\"tilt\" must be an array"},
        // Mouse and scroll
        {"", R"({"t":1,"mouse":"click","button":0})", 1, "unknown mouse verb \"click\""},
        {"", R"({"t":1,"mouse":"down","x":1,"y":2})", 1, "needs \"button\""},
        {"", R"({"t":1,"mouse":"down","button":-1,"x":1,"y":2})", 1, "must not be negative"},
        {"", R"({"t":1,"mouse":"down","button":0})", 1, "needs both \"x\" and \"y\""},
        {"", R"({"t":1,"mouse":"move","x":1})", 1, "needs both \"x\" and \"y\""},
        {"", R"({"t":1,"mouse":"move","button":0,"x":1,"y":2})", 1, "unexpected field \"button\""},
        {mouse0, R"({"t":1,"mouse":"down","button":0,"x":1,"y":2})", 2,
         "mouse \"down\" for button 0 which is already down"},
        {mouse0, R"({"t":1,"mouse":"up","button":2})", 2,
         "mouse \"up\" for button 2 which is not down"},
        {"", R"({"t":1,"scroll":"up"})", 1, "\"scroll\" must be a number"},
        // Pad
        {"", R"({"t":1,"pad":"press","button":"a"})", 1, "unknown pad verb \"press\""},
        {"", R"({"t":1,"pad":"down","button":"A"})", 1, "unknown pad button \"A\""},
        {"", R"({"t":1,"pad":"down"})", 1, "needs \"button\""},
        {"", R"({"t":1,"pad":"up","button":"b"})", 1, "pad \"up\" for \"b\" which is not down"},
        {"", R"({"t":1,"pad":"axis","name":"leftz","value":1})", 1, "unknown pad axis"},
        {"", R"({"t":1,"pad":"axis","name":"leftx","value":2})", 1, "must be in -1..1"},
        {"", R"({"t":1,"pad":"axis","name":"leftx"})", 1, "needs \"value\""},
    };

    for (const BadScript& bad : cases) {
        SCOPED_TRACE(bad.text);
        const std::string prefix = "moves.jsonl:" + std::to_string(bad.line) + ": ";
        try {
            ScriptedInput::FromText(bad.before + bad.text + "\n", "moves.jsonl");
            // ADD_FAILURE records the miss and lets the loop go on to the other cases, where FAIL
            // would leave the test.
            ADD_FAILURE() << "loaded without error";
        } catch (const InputScriptError& e) {
            const std::string what = e.what();
            // Checked apart from the message, so the right complaint about the wrong line still
            // fails. Both checks print the full error text.
            EXPECT_EQ(what.substr(0, prefix.size()), prefix) << what;
            EXPECT_NE(what.find(bad.message), std::string::npos) << what;
        }
    }
}

// What --record writes is a script: every kind of event reads back as itself.
TEST(ScriptedInputLine, EveryEventReadsBackAsWritten) {
    // In the writer's own number forms, so the text itself comes back.
    const char* lines[] = {
        R"({"t":0.25,"touch":"begin","id":3,"x":10.5,"y":20.0})",
        R"({"t":0.25,"touch":"move","id":3,"x":11.0,"y":21.0})",
        R"({"t":0.5,"touch":"end","id":3})",
        R"({"t":0.5,"touch":"begin","id":3,"x":1.0,"y":2.0})",
        R"({"t":0.5,"touch":"cancel","id":3})",
        R"({"t":1.0,"key":"down","name":"left shift"})",
        R"({"t":1.0,"key":"up","name":"left shift"})",
        R"({"t":1.0166666666666666,"axis":"Horizontal","value":-0.5})",
        R"({"t":2.0,"tilt":[0.25,0.0,-1.0]})",
        R"({"t":2.0,"mouse":"down","button":0,"x":5.0,"y":6.0})",
        R"({"t":2.0,"mouse":"move","x":7.0,"y":8.0})",
        R"({"t":2.0,"mouse":"up","button":0,"x":7.0,"y":8.0})",
        R"({"t":3.0,"scroll":-1.5})",
        R"({"t":3.0,"pad":"down","button":"dpleft"})",
        R"({"t":3.0,"pad":"up","button":"dpleft"})",
        R"({"t":3.0,"pad":"axis","name":"righttrigger","value":0.75})",
    };
    std::string text;
    for (const char* l : lines) text += Line(l);
    // The loader's checks on order apply here too, so the table has to be a valid script: finger 3
    // ends before it begins again, and each down comes before its up.
    const ScriptedInput script = ScriptedInput::FromText(text, "all.jsonl");
    std::string again;
    // Line takes the time as a separate argument, so the event's own t is passed in to get the
    // same text back.
    for (const InputEvent& e : script.events()) again += ScriptedInput::Line(e.t, e) + "\n";
    // Comparing text and not fields also catches a change in how numbers are written, such as 20.0
    // turning into 20.
    EXPECT_EQ(again, text);
}

TEST(ScriptedInputLoad, ErrorNamesTheLineDeepInTheFile) {
    const char* text = R"({"t":0,"touch":"begin","id":0,"x":1,"y":2}
{"t":0.1,"touch":"move","id":0,"x":3,"y":2}

{"t":0.2,"touch":"end","id":0}
{"t":0.3,"key":"down","name":"escape"}
{"t":0.4,"key":"up","name":"escape"}
{"t":0.5,"touch":"move","id":3,"x":650,"y":400}
{"t":0.6,"touch":"begin","id":3,"x":650,"y":400}
)";
    try {
        ScriptedInput::FromText(text, "moves.jsonl");
        FAIL() << "loaded without error";
    } catch (const InputScriptError& e) {
        // The whole message is compared here, whereas the table test looks only for the prefix and
        // a fragment.
        EXPECT_STREQ(e.what(), "moves.jsonl:7: touch \"move\" for id 3 which is not down");
    }
}

TEST(ScriptedInputLoad, FromFile) {
    const std::string path = std::string(APEX_TEST_DATA_DIR) + "/ride_start.jsonl";
    // Ties the test to the data file: adding or removing an event there changes this count, and
    // may change the frames expected in GoodScriptFrameByFrame.
    EXPECT_EQ(ScriptedInput::FromFile(path).EventCount(), 14u);

    const std::string missing = std::string(APEX_TEST_DATA_DIR) + "/no_such_script.jsonl";
    try {
        ScriptedInput::FromFile(missing);
        FAIL() << "opened a missing file";
    } catch (const InputScriptError& e) {
        // The error has to name the path, or a mistyped script name would be hard to trace.
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

TEST(ScriptedInputLoad, BlankLinesCrLfAndByteOrderMarkAreAccepted) {
    // Besides the leading byte order mark, the text mixes CRLF and LF endings, has a line of
    // blanks alone and lacks a final newline. Two events must still come out.
    auto script = ScriptedInput::FromText(
        "\xEF\xBB\xBF{\"t\":0,\"scroll\":1}\r\n\r\n  \t\n{\"t\":0,\"scroll\":2}", "x.jsonl");
    EXPECT_EQ(script.EventCount(), 2u);
    // A script without events has nothing left to apply, so it is finished before the first Feed.
    EXPECT_TRUE(ScriptedInput::FromText("", "empty.jsonl").Finished());
}

TEST(ScriptedInputFeed, AppliesEventsUpToNowInFileOrder) {
    // Six events share t = 1, so only their order in the file says that the key goes down before
    // it comes up. The scroll at t = 2 stays behind to show that Feed stops at the given time.
    auto script = ScriptedInput::FromText(R"({"t":1,"key":"down","name":"space"}
{"t":1,"key":"up","name":"space"}
{"t":1,"touch":"begin","id":2,"x":10,"y":10}
{"t":1,"touch":"move","id":2,"x":20,"y":30}
{"t":1,"touch":"begin","id":4,"x":5,"y":5}
{"t":1,"touch":"end","id":4,"x":6,"y":7}
{"t":2,"scroll":1}
)",
                                          "same_t.jsonl");
    InputState s;
    script.Feed(0.999, s);
    EXPECT_EQ(s.touchCount(), 0);
    EXPECT_FALSE(s.GetKey("space"));

    script.Feed(1.0, s);  // t == now applies
    EXPECT_TRUE(s.GetKey("space"));
    // The key's press and release were both fed by this call. The frame shows the press, and the
    // release appears after the next BeginFrame.
    EXPECT_TRUE(s.GetKeyDown("space"));
    // Finger 2's move is folded into its Began, at (20,30). Finger 4's end carries a position, so
    // the touch moves to (6,7), and it still shows Began for this frame.
    EXPECT_EQ(DescribeTouches(s), "2 Began (20,30) | 4 Began (6,7)");
    EXPECT_FALSE(script.Finished());

    s.BeginFrame();
    script.Feed(0.5, s);  // time going back applies nothing again
    // No event lies after 1 and up to 1.5, so the releases seen below are those held over by the
    // InputState.
    script.Feed(1.5, s);
    EXPECT_TRUE(s.GetKeyUp("space"));
    EXPECT_FALSE(s.GetKey("space"));
    EXPECT_EQ(DescribeTouches(s), "2 Stationary (20,30) | 4 Ended (6,7)");
    EXPECT_EQ(s.GetAxis("Mouse ScrollWheel"), 0.0f);

    s.BeginFrame();
    script.Feed(2.0, s);
    EXPECT_FLOAT_EQ(s.GetAxis("Mouse ScrollWheel"), 0.1f);
    EXPECT_TRUE(script.Finished());
}

// The headless runner's loop: age the frame, feed, let the game read.
class Runner {
  public:
    // Takes the script over, since Feed moves through it and the runner needs a playback position
    // of its own.
    explicit Runner(ScriptedInput script) : script_(std::move(script)) {}
    // Runs each frame up to the given one without skipping, because the BeginFrame calls between
    // them age phases and flags. Asking for the current or an earlier frame changes nothing. The
    // returned reference is to the one live state, so the next StepTo changes what it shows.
    const InputState& StepTo(int frame) {
        while (frame_ < frame) {
            ++frame_;
            state_.BeginFrame();
            // The time is worked out from the frame number and not summed up, so rounding errors
            // do not build up. Frame 4 feeds events up to 4/60, about 0.0667 seconds.
            script_.Feed(frame_ / 60.0, state_);
        }
        return state_;
    }
    const ScriptedInput& script() const { return script_; }

  private:
    ScriptedInput script_;
    InputState state_;
    // Zero means that no frame has run; the first one is frame 1.
    int frame_ = 0;
};

// Times in ride_start.jsonl fall inside frames (frame n covers ((n-1)/60, n/60]), so every event
// lands in a known frame.
TEST(ScriptedInputFeed, GoodScriptFrameByFrame) {
    Runner run(ScriptedInput::FromFile(std::string(APEX_TEST_DATA_DIR) + "/ride_start.jsonl"));

    EXPECT_EQ(run.StepTo(3).acceleration(), glm::vec3(0, 0, -1));
    // The tilt event falls in frame 4, after 3/60 and no later than 4/60 seconds.
    EXPECT_EQ(run.StepTo(4).acceleration(), glm::vec3(0.25f, 0, -1));

    EXPECT_EQ(DescribeTouches(run.StepTo(6)), "");
    EXPECT_EQ(DescribeTouches(run.StepTo(7)), "0 Began (640,400)");
    // This call also runs frame 8, so the finger has had time to turn from Began to Stationary.
    EXPECT_EQ(DescribeTouches(run.StepTo(9)), "0 Stationary (640,400)");
    EXPECT_EQ(DescribeTouches(run.StepTo(10)), "0 Moved (650,400) d(10,0) | 1 Began (100,100)");
    EXPECT_EQ(DescribeTouches(run.StepTo(11)), "0 Stationary (650,400) | 1 Stationary (100,100)");
    // The last step from (650,400) to (660,410) is still reported as a delta on the Ended touch.
    EXPECT_EQ(DescribeTouches(run.StepTo(16)),
              "0 Ended (660,410) d(10,10) | 1 Stationary (100,100)");
    EXPECT_EQ(DescribeTouches(run.StepTo(17)), "1 Stationary (100,100)");

    // Space pressed and released within frame 31.
    EXPECT_FALSE(run.StepTo(30).GetKey("space"));
    // f31 and f32 refer to the same InputState, so everything about frame 31 has to be read before
    // the call for frame 32.
    const InputState& f31 = run.StepTo(31);
    EXPECT_TRUE(f31.GetButtonDown("Jump"));
    EXPECT_TRUE(f31.GetKey("space"));
    const InputState& f32 = run.StepTo(32);
    EXPECT_TRUE(f32.GetKeyUp("space"));
    EXPECT_FALSE(f32.GetKey("space"));

    EXPECT_EQ(run.StepTo(36).GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(run.StepTo(37).GetAxis("Horizontal"), -0.5f);

    EXPECT_FALSE(run.StepTo(42).GetMouseButton(0));
    const InputState& f43 = run.StepTo(43);
    EXPECT_TRUE(f43.GetMouseButtonDown(0));
    // An axis value of 2 stands for 20 pixels of movement within this frame.
    EXPECT_FLOAT_EQ(f43.GetAxis("Mouse X"), 2.0f);
    EXPECT_EQ(f43.mousePosition(), glm::vec2(30, 20));
    EXPECT_TRUE(run.StepTo(48).GetMouseButton(0));
    const InputState& f49 = run.StepTo(49);
    EXPECT_TRUE(f49.GetMouseButtonUp(0));
    EXPECT_EQ(f49.mousePosition(), glm::vec2(30, 20));  // up without x,y stays put
    // The axis set in frame 37 still holds twelve frames later, as nothing has set it since.
    EXPECT_EQ(f49.GetAxis("Horizontal"), -0.5f);

    EXPECT_FLOAT_EQ(run.StepTo(55).GetAxis("Mouse ScrollWheel"), 0.1f);
    // Scroll counts for its own frame and is back to 0 in the next.
    EXPECT_EQ(run.StepTo(56).GetAxis("Mouse ScrollWheel"), 0.0f);

    EXPECT_FALSE(run.StepTo(60).GetKey("escape"));
    EXPECT_FALSE(run.script().Finished());
    const InputState& f61 = run.StepTo(61);
    // Finger 1 has been down since frame 10, and the cancel here is what ends it; one frame later
    // the list is empty.
    EXPECT_EQ(DescribeTouches(f61), "1 Canceled (100,100)");
    EXPECT_TRUE(f61.GetKeyDown("escape"));
    // Finished turns true as soon as the last event has been applied, in the same frame and not
    // one later.
    EXPECT_TRUE(run.script().Finished());
    EXPECT_EQ(DescribeTouches(run.StepTo(62)), "");
}

}  // namespace
}  // namespace apex
