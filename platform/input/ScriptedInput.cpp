/*
 * Turns a text script of timed input events into a checked list and replays it into an InputState
 * as time passes. Loading goes from FromFile to FromText, which hands each non-blank line to
 * ParseLine; that finds the one event kind on the line and calls its parser. The previous time and
 * a DownSet travel from line to line, so an event is checked against those before it. Problems are
 * thrown as LineError and leave as InputScriptError. Feed then moves next_ forward through the
 * list, while Line goes the other way and turns an event into script text.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/input/PadNames.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/JsonRead.h"
#include "platform/core/NumberText.h"

namespace apex {
namespace {

using json = nlohmann::json;
using Event = ScriptedInput::Event;
using Kind = Event::Kind;

// Thrown inside the parser; the caller adds "<source>:<line>: ".
struct LineError {
    std::string message;
};

// Does not return, so callers use it as a guard and read the value on the very next line without
// an else.
[[noreturn]] void Fail(std::string message) {
    throw LineError{std::move(message)};
}

std::string Quote(std::string_view s) {
    return "\"" + Excerpt(s) + "\"";
}

std::string Num(double v) {
    return ShortestText(v);
}

// The library has separate signed, unsigned and floating types; all of them reach the default and
// are reported as a number.
const char* TypeName(const json& v) {
    switch (v.type()) {
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::null:
            return "null";
        default:
            return "a number";
    }
}

// The field must exist: at() throws the library's own exception for a missing one, and FromText
// turns only LineError into a message with a line number. Callers test contains() first, or read
// the field that chose the event kind. The same holds for the other field readers below.
double NumberField(const json& obj, const char* field) {
    const json& v = obj.at(field);
    if (!v.is_number()) Fail(Quote(field) + " must be a number, not " + TypeName(v));
    double d = v.get<double>();
    if (!std::isfinite(d)) Fail(Quote(field) + " must be finite");
    return d;
}

// Positions, values and tilt end up as float.
float FloatField(const json& obj, const char* field) {
    double d = NumberField(obj, field);
    // Compared as a double before the cast, because converting a value beyond float's range is
    // undefined. 1e39 is refused, as the largest float is about 3.4e38.
    if (std::fabs(d) > std::numeric_limits<float>::max()) Fail(Quote(field) + " is out of range");
    return static_cast<float>(d);
}

int IntField(const json& obj, const char* field) {
    const json& v = obj.at(field);
    // Goes by how the number is written: 1 is an integer, while 1.0 is parsed as floating and
    // refused.
    if (!v.is_number_integer()) {
        Fail(Quote(field) + " must be an integer, not " +
             (v.is_number() ? Num(v.get<double>()) : std::string(TypeName(v))));
    }
    constexpr auto kMax = std::numeric_limits<int>::max();
    constexpr auto kMin = std::numeric_limits<int>::min();
    // Non-negative integers are stored unsigned and have to be compared that way. Read as signed,
    // 18446744073709551615 would become -1 and pass the range test.
    bool inRange = v.is_number_unsigned()
                       ? v.get<std::uint64_t>() <= std::uint64_t{kMax}
                       : v.get<std::int64_t>() >= kMin && v.get<std::int64_t>() <= kMax;
    if (!inRange) Fail(Quote(field) + " is out of range");
    return static_cast<int>(v.get<std::int64_t>());
}

std::string StringField(const json& obj, const char* field) {
    const json& v = obj.at(field);
    if (!v.is_string()) Fail(Quote(field) + " must be a string, not " + TypeName(v));
    return v.get<std::string>();
}

// Rejects fields this kind of event does not use, so a typo is not silently ignored.
void OnlyFields(const json& obj, std::string_view kind,
                std::initializer_list<const char*> allowed) {
    for (const auto& [key, _] : obj.items()) {
        // The time belongs to all kinds, so the callers' lists leave it out.
        bool known = key == "t";
        for (const char* a : allowed) known = known || key == a;
        if (!known)
            Fail("unexpected field " + Quote(key) + " in a " + std::string(kind) + " event");
    }
}

// x and y: both present, or (when optional) both absent.
void ReadPosition(const json& obj, Event& e, std::string_view what, bool required) {
    bool hasX = obj.contains("x");
    bool hasY = obj.contains("y");
    // Returns without touching hasPosition, which Feed and Line later use to tell an event with a
    // place from one without. A lone x or y fails below even where the position is optional.
    if (!hasX && !hasY && !required) return;
    if (!hasX || !hasY) Fail(std::string(what) + " needs both \"x\" and \"y\"");
    e.position = glm::vec2(FloatField(obj, "x"), FloatField(obj, "y"));
    e.hasPosition = true;
}

// Which fingers, keys and buttons are down so far, to check each event against.
struct DownSet {
    // A begin or down adds an entry, and an end, cancel or up removes it. The sets serve only the
    // checks during loading and are dropped when FromText returns.
    std::set<int> fingers;
    std::set<std::string> keys;
    std::set<int> buttons;
    // Buttons only; a pad axis has a value but no down state to track.
    std::set<std::string> pad;
};

// Works in two steps: the verb, id and position fill the event, then the id is checked against the
// fingers already down. Begin, end, begin with id 0 is accepted; two begins in a row fail on the
// second.
void ParseTouch(const json& obj, Event& e, DownSet& down) {
    OnlyFields(obj, "touch", {"touch", "id", "x", "y"});
    std::string verb = StringField(obj, "touch");
    if (verb == "begin") {
        e.kind = Kind::TouchBegin;
    } else if (verb == "move") {
        e.kind = Kind::TouchMove;
    } else if (verb == "end") {
        e.kind = Kind::TouchEnd;
    } else if (verb == "cancel") {
        e.kind = Kind::TouchCancel;
    } else {
        Fail("unknown touch verb " + Quote(verb) + " (begin, move, end or cancel)");
    }
    std::string what = "touch " + Quote(verb);
    if (!obj.contains("id")) Fail(what + " needs \"id\"");
    e.id = IntField(obj, "id");
    // An end or cancel may leave the position out; the finger then lifts from wherever it last
    // was.
    bool positionRequired = e.kind == Kind::TouchBegin || e.kind == Kind::TouchMove;
    ReadPosition(obj, e, what, positionRequired);

    std::string idText = " for id " + std::to_string(e.id);
    bool isDown = down.fingers.count(e.id) > 0;
    if (e.kind == Kind::TouchBegin) {
        if (isDown) Fail(what + idText + " which is already down");
        down.fingers.insert(e.id);
        return;
    }
    // Move, end and cancel all need a finger that is down. A move leaves it in the set, while the
    // other two erase it so that the id can begin again.
    if (!isDown) Fail(what + idText + " which is not down");
    if (e.kind != Kind::TouchMove) down.fingers.erase(e.id);
}

// Press and release must alternate for each key name: a second down without an up between them
// fails, and so does an up for a key that is not down.
void ParseKey(const json& obj, Event& e, DownSet& down) {
    OnlyFields(obj, "key", {"key", "name"});
    std::string verb = StringField(obj, "key");
    if (verb != "down" && verb != "up") {
        Fail("unknown key verb " + Quote(verb) + " (down or up)");
    }
    if (!obj.contains("name")) Fail("key " + Quote(verb) + " needs \"name\"");
    e.name = StringField(obj, "name");
    if (e.name.empty()) Fail("key name is empty");
    // Only the letters A to Z are refused; the name is not compared with a list of known keys.
    for (char c : e.name) {
        // Lookups are exact and every key name is lowercase; "Escape" would never match.
        if (c >= 'A' && c <= 'Z') Fail("key name " + Quote(e.name) + " must be lowercase");
    }
    std::string what = "key " + Quote(verb) + " for " + Quote(e.name);
    bool isDown = down.keys.count(e.name) > 0;
    if (verb == "down") {
        e.kind = Kind::KeyDown;
        if (isDown) Fail(what + " which is already down");
        down.keys.insert(e.name);
    } else {
        e.kind = Kind::KeyUp;
        if (!isDown) Fail(what + " which is not down");
        down.keys.erase(e.name);
    }
}

// Takes no DownSet, since an axis is set to a value rather than pressed. The value is limited only
// by float's range, unlike a pad axis, which must lie in -1..1.
void ParseAxis(const json& obj, Event& e) {
    OnlyFields(obj, "axis", {"axis", "value"});
    e.kind = Kind::Axis;
    e.name = StringField(obj, "axis");
    if (e.name != "Horizontal" && e.name != "Vertical") {
        Fail("axis " + Quote(e.name) +
             " cannot be set (\"Horizontal\" or \"Vertical\"; mouse axes come from mouse and "
             "scroll events)");
    }
    if (!obj.contains("value")) Fail("axis needs \"value\"");
    e.value = FloatField(obj, "value");
}

// Elements are reached by index, not by field name, so the checks of FloatField are repeated here
// for each of the three.
void ParseTilt(const json& obj, Event& e) {
    OnlyFields(obj, "tilt", {"tilt"});
    e.kind = Kind::Tilt;
    const json& v = obj.at("tilt");
    if (!v.is_array() || v.size() != 3) Fail("\"tilt\" must be an array of 3 numbers");
    for (int i = 0; i < 3; ++i) {
        const json& c = v[static_cast<size_t>(i)];
        // is_number() has to come first: get<double>() on a string throws the library's exception
        // instead of a LineError.
        if (!c.is_number() || !std::isfinite(c.get<double>()) ||
            std::fabs(c.get<double>()) > std::numeric_limits<float>::max()) {
            Fail("\"tilt\" must be an array of 3 numbers");
        }
        e.tilt[i] = static_cast<float>(c.get<double>());
    }
}

// The verb is read before the fields are checked, because a move allows no button while down and
// up require one.
void ParseMouse(const json& obj, Event& e, DownSet& down) {
    std::string verb = StringField(obj, "mouse");
    std::string what = "mouse " + Quote(verb);
    if (verb == "move") {
        OnlyFields(obj, "mouse move", {"mouse", "x", "y"});
        e.kind = Kind::MouseMove;
        ReadPosition(obj, e, what, true);
        return;
    }
    if (verb != "down" && verb != "up") {
        Fail("unknown mouse verb " + Quote(verb) + " (down, up or move)");
    }
    OnlyFields(obj, "mouse", {"mouse", "button", "x", "y"});
    if (!obj.contains("button")) Fail(what + " needs \"button\"");
    e.id = IntField(obj, "button");
    // Button numbers have no upper limit here; only negative ones are refused.
    if (e.id < 0) Fail("\"button\" must not be negative");
    std::string buttonText = " for button " + std::to_string(e.id);
    bool isDown = down.buttons.count(e.id) > 0;
    if (verb == "down") {
        e.kind = Kind::MouseDown;
        ReadPosition(obj, e, what, true);
        if (isDown) Fail(what + buttonText + " which is already down");
        down.buttons.insert(e.id);
    } else {
        e.kind = Kind::MouseUp;
        // An up may omit its position, and Feed then releases the button at the current mouse
        // position.
        ReadPosition(obj, e, what, false);
        if (!isDown) Fail(what + buttonText + " which is not down");
        down.buttons.erase(e.id);
    }
}

// N lets one function search both the button and the axis table, whose lengths differ. The
// comparison is exact, including case.
template <size_t N>
bool Known(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

// An axis event names its control in "name", a button event in "button"; both end up in e.name,
// and the kind tells them apart.
void ParsePad(const json& obj, Event& e, DownSet& down) {
    std::string verb = StringField(obj, "pad");
    if (verb == "axis") {
        OnlyFields(obj, "pad axis", {"pad", "name", "value"});
        e.kind = Kind::PadAxis;
        if (!obj.contains("name")) Fail("pad \"axis\" needs \"name\"");
        e.name = StringField(obj, "name");
        if (!Known(kPadAxisNames, e.name))
            Fail("unknown pad axis " + Quote(e.name) +
                 " (leftx, lefty, rightx, righty, lefttrigger or righttrigger)");
        if (!obj.contains("value")) Fail("pad \"axis\" needs \"value\"");
        e.value = FloatField(obj, "value");
        // The same range that SdlInput clamps a real pad's axes to.
        if (e.value < -1.0f || e.value > 1.0f) Fail("pad axis \"value\" must be in -1..1");
        return;
    }
    if (verb != "down" && verb != "up")
        Fail("unknown pad verb " + Quote(verb) + " (down, up or axis)");
    OnlyFields(obj, "pad", {"pad", "button"});
    std::string what = "pad " + Quote(verb);
    if (!obj.contains("button")) Fail(what + " needs \"button\"");
    e.name = StringField(obj, "button");
    if (!Known(kPadButtonNames, e.name))
        Fail("unknown pad button " + Quote(e.name) + " (a, b, x, y, back, start, dpleft, ...)");
    what += " for " + Quote(e.name);
    const bool isDown = down.pad.count(e.name) > 0;
    if (verb == "down") {
        e.kind = Kind::PadDown;
        if (isDown) Fail(what + " which is already down");
        down.pad.insert(e.name);
    } else {
        e.kind = Kind::PadUp;
        if (!isDown) Fail(what + " which is not down");
        down.pad.erase(e.name);
    }
}

void ParseScroll(const json& obj, Event& e) {
    OnlyFields(obj, "scroll", {"scroll"});
    e.kind = Kind::Scroll;
    e.value = FloatField(obj, "scroll");
}

// Each entry needs a branch at the end of ParseLine. The last else there takes whatever is left as
// a scroll, so a kind added only here would be parsed as one.
constexpr const char* kKinds[] = {"touch", "key", "axis", "tilt", "mouse", "scroll", "pad"};

// Checks run from the general to the particular: valid JSON, an object, a time in order, exactly
// one kind, then that kind's own fields. The parsers change down as they go; a failure partway
// does no harm, because FromText gives up on the whole script.
Event ParseLine(std::string_view line, double previousT, DownSet& down) {
    json obj;
    try {
        // One event is a flat object: a few levels are plenty.
        obj = ReadJson(line, {8, size_t(1) << 20});
    } catch (const JsonReadError& err) {
        Fail(err.syntax ? "not valid JSON (" + err.reason + ")" : err.what());
    }
    if (!obj.is_object()) Fail(std::string("expected a JSON object, not ") + TypeName(obj));

    Event e;
    if (!obj.contains("t")) Fail("missing \"t\"");
    e.t = NumberField(obj, "t");
    // Tested apart from the order check so that a negative time on the first line is reported as
    // negative, not as earlier than a previous event.
    if (e.t < 0.0) Fail("\"t\" is negative (" + Num(e.t) + ")");
    // Equal times are allowed and keep their file order: 1.0 followed by 1.0 passes, 1.0 followed
    // by 0.5 fails. Feed relies on this order to stop at the first event that is not yet due.
    if (e.t < previousT) {
        Fail("\"t\" " + Num(e.t) + " is earlier than the previous event's " + Num(previousT) +
             " (events must be in time order)");
    }

    const char* kind = nullptr;
    // Goes through all kinds instead of stopping at the first match. A line with both "key" and
    // "mouse" fails and names the two, rather than dropping one of them.
    for (const char* k : kKinds) {
        if (!obj.contains(k)) continue;
        if (kind) Fail("more than one event kind (" + Quote(kind) + " and " + Quote(k) + ")");
        kind = k;
    }
    if (!kind) {
        const std::string expected = " (touch, key, axis, tilt, mouse, scroll or pad)";
        // Names the first field other than the time, so a misspelled kind such as "tuch" shows up
        // in the message. A line holding only "t" gets the plain message below.
        for (const auto& [key, _] : obj.items()) {
            if (key != "t") Fail("unknown event kind " + Quote(key) + expected);
        }
        Fail("no event kind" + expected);
    }

    std::string_view k = kind;
    if (k == "touch") {
        ParseTouch(obj, e, down);
    } else if (k == "key") {
        ParseKey(obj, e, down);
    } else if (k == "axis") {
        ParseAxis(obj, e);
    } else if (k == "tilt") {
        ParseTilt(obj, e);
    } else if (k == "mouse") {
        ParseMouse(obj, e, down);
    } else if (k == "pad") {
        ParsePad(obj, e, down);
    } else {
        ParseScroll(obj, e);
    }
    return e;
}

bool IsBlank(std::string_view s) {
    // An empty view also gives npos and so counts as blank.
    return s.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

ScriptedInput ScriptedInput::FromText(std::string_view text, std::string sourceName) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // substr stops at the end of the text, so a script shorter than the mark simply compares
    // unequal.
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());

    std::vector<Event> events;
    DownSet down;
    double previousT = 0.0;
    size_t lineNo = 0;
    while (!text.empty()) {
        // Blank lines are counted too, so the number in an error matches what an editor shows.
        ++lineNo;
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack a newline. npos + 1 would wrap to 0, nothing would be removed,
        // and the loop would not end.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (IsBlank(line)) continue;
        try {
            events.push_back(ParseLine(line, previousT, down));
        } catch (const LineError& err) {
            // LineError is not a std::exception and is private to this source, so it has to be
            // converted before it leaves.
            throw InputScriptError(sourceName + ":" + std::to_string(lineNo) + ": " + err.message);
        }
        previousT = events.back().t;
    }
    return ScriptedInput(std::move(events));
}

ScriptedInput ScriptedInput::FromFile(const std::string& path) {
    // A folder opens as a stream that reads nothing: it would pass as an empty script.
    std::error_code ec;
    // With an error code the check does not throw; for a missing path it gives false, and the open
    // below reports the failure.
    if (std::filesystem::is_directory(path, ec))
        throw InputScriptError(path + ": is a folder, not an input script");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputScriptError(path + ": cannot open input script");
    std::ostringstream text;
    // A file with no bytes sets the fail flag on text, not on in, so it loads as a script without
    // events.
    text << in.rdbuf();
    if (in.bad()) throw InputScriptError(path + ": cannot read input script");
    return FromText(text.str(), path);
}

// Applies everything that has come due since the last call. With events at 0.5, 1.0, 1.0 and 2.0,
// a first call at 1.0 applies three and leaves next_ at 3; a second call at 1.0 applies nothing.
void ScriptedInput::Feed(double now, InputState& state) {
    while (next_ < events_.size() && events_[next_].t <= now) {
        const Event& e = events_[next_++];
        switch (e.kind) {
            case Kind::TouchBegin:
                state.TouchBegin(e.id, e.position);
                break;
            case Kind::TouchMove:
                state.TouchMove(e.id, e.position);
                break;
            case Kind::TouchEnd:
                // TouchEnd takes no position, so the finger is first moved to where it lifts.
                if (e.hasPosition) state.TouchMove(e.id, e.position);
                state.TouchEnd(e.id);
                break;
            case Kind::TouchCancel:
                if (e.hasPosition) state.TouchMove(e.id, e.position);
                state.TouchCancel(e.id);
                break;
            case Kind::KeyDown:
                state.KeyDown(e.name);
                break;
            case Kind::KeyUp:
                state.KeyUp(e.name);
                break;
            case Kind::Axis:
                state.SetAxis(e.name, e.value);
                break;
            case Kind::Tilt:
                state.SetTilt(e.tilt);
                break;
            case Kind::MouseDown:
                state.MouseDown(e.id, e.position);
                break;
            case Kind::MouseUp:
                state.MouseUp(e.id, e.hasPosition ? e.position : state.mousePosition());
                break;
            case Kind::MouseMove:
                state.MouseMove(e.position);
                break;
            case Kind::Scroll:
                state.Scroll(e.value);
                break;
            case Kind::PadDown:
                state.PadDown(e.name);
                break;
            case Kind::PadUp:
                state.PadUp(e.name);
                break;
            case Kind::PadAxis:
                state.SetPadAxis(e.name, e.value);
                break;
        }
    }
}

std::string ScriptedInput::Line(double t, const InputEvent& e) {
    // Ordered, so a line reads as the README shows it: time first, then the kind.
    nlohmann::ordered_json j;
    j["t"] = t;
    // Leaves x and y out when the event has no position, so that it reads back without one.
    const auto at = [&] {
        if (!e.hasPosition) return;
        // A float widens to double exactly, and the text keeps enough digits to get it back: 0.1f
        // is written as 0.10000000149011612.
        j["x"] = e.position.x;
        j["y"] = e.position.y;
    };
    switch (e.kind) {
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
        case Kind::TouchCancel: {
            // Indexed by distance from TouchBegin, so the four touch kinds must stay consecutive
            // in the enum and in this order.
            static constexpr const char* verbs[] = {"begin", "move", "end", "cancel"};
            j["touch"] = verbs[int(e.kind) - int(Kind::TouchBegin)];
            j["id"] = e.id;
            at();
            break;
        }
        case Kind::KeyDown:
        case Kind::KeyUp:
            j["key"] = e.kind == Kind::KeyDown ? "down" : "up";
            j["name"] = e.name;
            break;
        case Kind::Axis:
            j["axis"] = e.name;
            j["value"] = e.value;
            break;
        case Kind::Tilt:
            j["tilt"] = {e.tilt.x, e.tilt.y, e.tilt.z};
            break;
        case Kind::MouseDown:
        case Kind::MouseUp:
            j["mouse"] = e.kind == Kind::MouseDown ? "down" : "up";
            j["button"] = e.id;
            at();
            break;
        case Kind::MouseMove:
            j["mouse"] = "move";
            at();
            break;
        case Kind::Scroll:
            j["scroll"] = e.value;
            break;
        case Kind::PadDown:
        case Kind::PadUp:
            j["pad"] = e.kind == Kind::PadDown ? "down" : "up";
            j["button"] = e.name;
            break;
        case Kind::PadAxis:
            j["pad"] = "axis";
            j["name"] = e.name;
            j["value"] = e.value;
            break;
    }
    // Without an indent argument dump() gives a single line, as the format needs; the newline is
    // not included.
    return j.dump();
}

}  // namespace apex
