/*
 * Parses JSON through the nlohmann callback parser while a Walk keeps its own stack of the arrays
 * and objects currently open. ReadJson checks the size, passes the Walk by reference, and turns
 * library exceptions into JsonReadError with the place read off that stack as it stood when
 * parsing stopped. The two Excerpt functions shorten and clean whatever input is quoted in those
 * messages.
 */
#include "platform/core/JsonRead.h"

#include <algorithm>
#include <set>
#include <vector>

namespace apex {

using json = nlohmann::json;

namespace {

int LineAt(std::string_view text, size_t byte) {
    byte = std::min(byte, text.size());
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(byte), '\n'));
}

// The library's messages start with "[json.exception.parse_error.101] "; the rest may quote a
// long token.
std::string Reason(const std::string& what) {
    std::string s = what;
    // A message without the library's prefix is kept whole, even if it contains "] " further on.
    if (auto p = s.find("] "); s.starts_with("[json.exception") && p != std::string::npos)
        s = s.substr(p + 2);
    return Excerpt(std::string_view(s), 160);
}

struct Level {
    bool object = false;
    size_t index = 0;  // elements done, in a list
    std::string key;   // the key being read, in an object
    std::string name;  // its "name" text, once read
    std::set<std::string, std::less<>> keys;
};

class Walk {
  public:
    explicit Walk(const JsonLimits& limits) : limits_(limits) {}

    // Joins the open levels from the outside in: key "objects", index 2, key "position", index 0
    // gives "objects[2].position[0]".
    std::string Path() const {
        std::string p;
        for (const Level& l : levels_) {
            if (l.object) {
                // An object just opened has no key to show yet. Checking the set too tells this
                // from a real key that is the empty string.
                if (l.key.empty() && l.keys.empty()) break;
                p += (p.empty() ? "" : ".") + Excerpt(std::string_view(l.key), 40);
            } else {
                p += "[" + std::to_string(l.index) + "]";
            }
        }
        return p;
    }

    std::string Named() const {
        std::string n;
        for (const Level& l : levels_)
            if (!l.name.empty()) n += (n.empty() ? "" : "/") + l.name;
        return Excerpt(std::string_view(n), 80);
    }
    // Searches outward from the innermost level, passing lists and objects with no key yet, so
    // inside "position[0]" the answer is "position".
    std::string Key() const {
        for (auto l = levels_.rbegin(); l != levels_.rend(); ++l)
            if (l->object && !l->key.empty()) return Excerpt(std::string_view(l->key), 40);
        return {};
    }

    bool operator()(int, json::parse_event_t event, json& parsed) {
        using E = json::parse_event_t;
        switch (event) {
            case E::object_start:
            case E::array_start:
                // Tested before the push: with a limit of 64 the 65th level throws, and the path
                // names the place it would have opened in.
                if (int(levels_.size()) + 1 > limits_.maxDepth)
                    throw Fault("nested deeper than " + std::to_string(limits_.maxDepth) +
                                " levels");
                levels_.push_back({event == E::object_start, 0, {}, {}, {}});
                break;
            case E::key: {
                Level& l = levels_.back();
                std::string k = parsed.get<std::string>();
                if (!l.keys.insert(k).second) {
                    // Set before throwing so that the path ends in the repeated key and not in the
                    // key read before it.
                    l.key = k;
                    throw Fault("the key \"" + Excerpt(std::string_view(k)) + "\" is given twice");
                }
                l.key = std::move(k);
                break;
            }
            case E::object_end:
            case E::array_end:
                // Pop first: Done must then count the closed container as an element of the list
                // around it.
                levels_.pop_back();
                Done();
                break;
            case E::value:
                // Only a string directly under "name" counts. A name that comes after the faulty
                // member has not been read yet and is absent from the error.
                if (!levels_.empty() && levels_.back().object && levels_.back().key == "name" &&
                    parsed.is_string())
                    levels_.back().name = parsed.get<std::string>();
                Done();
                break;
        }
        return true;
    }

    // The parser does not tell a callback where it stands: the path names the place.
    JsonReadError Fault(const std::string& what, int line = 0, bool syntax = false) const {
        return {what, line, Path(), Named(), Key(), syntax};
    }

  private:
    void Done() {
        // Counts finished elements, so while one is being read this is its 0-based index: after
        // two values it is 2, the third element.
        if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
    }
    const JsonLimits& limits_;
    std::vector<Level> levels_;
};

}  // namespace

json ReadJson(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw JsonReadError("larger than " + std::to_string(limits.maxBytes) + " bytes", 1, "", "",
                            "");
    Walk walk(limits);
    try {
        // The parser takes its callback by value; without std::ref it would fill a copy, and the
        // walk used in the handlers below would have no levels.
        return json::parse(text, std::ref(walk));
    } catch (const JsonReadError&) {
        throw;
    } catch (const json::parse_error& e) {
        throw walk.Fault(Reason(e.what()), LineAt(text, e.byte), true);
    } catch (const json::out_of_range& e) {
        // A number beyond a double ("1e309") is refused by the parser itself.
        std::string what = e.what(), number;
        // The number stands between the first and last single quote of the library's message;
        // without two quotes it stays empty.
        if (auto a = what.find('\''), b = what.rfind('\''); a != std::string::npos && b > a)
            number = what.substr(a + 1, b - a - 1);
        throw walk.Fault("number too large: " + Excerpt(std::string_view(number)));
    } catch (const json::exception& e) {
        throw walk.Fault(Reason(e.what()));
    }
}

// Cuts by bytes first, then cleans. The dump also escapes quotes and newlines, which keeps the
// text on one line but can make it longer than max.
std::string Excerpt(std::string_view text, size_t max) {
    const bool cut = text.size() > max;
    std::string s(text.substr(0, max));
    // Dumping a JSON text replaces bad bytes and a sequence cut in two; strip its quotes.
    std::string clean = json(s).dump(-1, ' ', false, json::error_handler_t::replace);
    clean = clean.substr(1, clean.size() - 2);
    return cut ? clean + "..." : clean;
}

std::string Excerpt(const json& value, size_t max) {
    std::string s;
    if (value.is_string()) {
        const auto& t = value.get_ref<const std::string&>();
        s = "\"" + Excerpt(std::string_view(t), max) + "\"";
    } else if (value.is_structured()) {
        // Only the first few members: a huge list is not copied whole into a message.
        json head = value.is_array() ? json::array() : json::object();
        size_t n = 0;
        for (auto it = value.begin(); it != value.end() && n < 4; ++it, ++n) {
            // Nested containers become a short marker, so the excerpt never goes deeper than one
            // level.
            json item = it->is_structured() ? json(it->is_array() ? "[...]" : "{...}") : *it;
            if (item.is_string())
                item = Excerpt(std::string_view(item.get_ref<const std::string&>()), max);
            if (value.is_array())
                head.push_back(item);
            else
                head[Excerpt(std::string_view(it.key()), max)] = item;
        }
        s = head.dump(-1, ' ', false, json::error_handler_t::replace);
        // Goes in before the closing bracket: a list of 1 to 5 becomes "[1,2,3,4, ...]".
        if (value.size() > n) s.insert(s.size() - 1, ", ...");
    } else {
        s = value.dump();
    }
    // The slack of 8 leaves room for the two quotes and "..." of a string already cut above: 40 +
    // 5 is within 48.
    if (s.size() > max + 8) s = s.substr(0, max) + "...";
    return s;
}

}  // namespace apex
