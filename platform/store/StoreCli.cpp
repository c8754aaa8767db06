/*
 * Turns the words of a store command into one operation on a SavedStore and an exit code.
 * Arguments are first split into options and plain words and checked in full; only then is the
 * store opened and the listing, lookup or write run. A refused write is noticed through the
 * store's error sink, while a failed open arrives as a StoreError, and both end in exit 1.
 */
#include "platform/store/StoreCli.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/store/SavedStore.h"

namespace apex {
namespace {

constexpr char kUsage[] =
    "usage: apexride store [--store PATH] list | get KEY | set KEY VALUE [--text]";

int UsageError(std::ostream& err, const std::string& why) {
    err << "store: " << why << '\n' << kUsage << '\n';
    return 2;
}

// An empty text or a lone '-' leaves no digits and is refused; "-5" passes, "+5" does not.
bool AllDigits(const std::string& text) {
    size_t digits = text.size() - (text.starts_with('-') ? 1 : 0);
    if (digits == 0) return false;
    for (size_t i = text.size() - digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// A whole number; nullopt for other text and for whole numbers beyond an int.
std::optional<int> WholeNumber(const std::string& text) {
    if (!AllDigits(text)) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone may still not fit: 2147483648 makes from_chars report out of range, which ends
    // as nullopt.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

int RunStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> storePath;
    bool forceText = false;
    std::vector<std::string> words;
    bool optionsDone = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A single dash does not mark an option, so -5 arrives as a plain word and can be a VALUE.
        if (optionsDone || !a.starts_with("--")) {
            words.push_back(a);
        } else if (a == "--") {
            optionsDone = true;
        } else if (a == "--text") {
            forceText = true;
        } else if (a == "--store") {
            if (storePath) return UsageError(err, "--store given twice");
            if (i + 1 == args.size()) return UsageError(err, "--store needs a path");
            // Takes the next argument even if it starts with "--", and moves i past it so it is
            // not read again as a word.
            storePath = args[++i];
        } else {
            return UsageError(err, "unknown option " + a);
        }
    }

    // Check the whole command before opening, so a typo never creates a store file.
    if (words.empty()) return UsageError(err, "missing command");
    const std::string& command = words[0];
    size_t wanted;
    if (command == "list") {
        wanted = 1;
    } else if (command == "get") {
        wanted = 2;
    } else if (command == "set") {
        wanted = 3;
    } else {
        return UsageError(err, "unknown command '" + command + "'");
    }
    // The exact count is what makes words[1] and words[2] valid to read below.
    if (words.size() != wanted) return UsageError(err, "wrong number of arguments for " + command);
    if (forceText && command != "set") return UsageError(err, "--text only goes with set");
    // Saved integers are 32 bits; quietly keeping a wider one as text would surprise.
    if (command == "set" && !forceText && AllDigits(words[2]) && !WholeNumber(words[2]))
        return UsageError(err, "'" + words[2] +
                                   "' is beyond the whole numbers a store keeps "
                                   "(-2147483648 to 2147483647); add --text to keep it as text");

    try {
        SavedStore store(storePath ? *storePath : SavedStore::DefaultPath());
        if (command == "list") {
            for (const SavedStore::Entry& e : store.All()) {
                out << e.key << '=';
                std::visit([&](const auto& v) { out << v; }, e.value);
                out << '\n';
            }
            return 0;
        }
        const std::string& key = words[1];
        if (command == "get") {
            // All() is sorted, and it is the one read that keeps the value's type.
            std::vector<SavedStore::Entry> all = store.All();
            auto it = std::lower_bound(
                all.begin(), all.end(), key,
                [](const SavedStore::Entry& e, const std::string& k) { return e.key < k; });
            // lower_bound stops at the first key not less than the wanted one: asking for b among
            // a and c lands on c, so equality is checked too.
            if (it == all.end() || it->key != key) {
                err << "store: nothing saved under '" << key << "' in " << store.Path() << '\n';
                return 1;
            }
            std::visit([&](const auto& v) { out << v; }, it->value);
            out << '\n';
            return 0;
        }
        bool failed = false;
        // SetInt and SetString return nothing, so this sink is how a refused write becomes exit 1;
        // it has to be in place before the write.
        store.SetErrorSink([&](const std::string& message) {
            err << "store: " << message << '\n';
            failed = true;
        });
        const std::string& value = words[2];
        // Without --text, 007 is saved as the integer 7 and reads back as 7; with it the text
        // stays 007.
        std::optional<int> number = forceText ? std::nullopt : WholeNumber(value);
        if (number) {
            store.SetInt(key, *number);
        } else {
            store.SetString(key, value);
        }
        return failed ? 1 : 0;
    } catch (const StoreError& e) {
        err << "store: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace apex
