#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace apex {

// The argument of a named message: none, an integer, a real, a flag or a text.
using MessageArg = std::variant<std::monostate, int, float, bool, std::string>;

// The handlers a component answers to, by message name. Built once per component.
class MessageTable {
  public:
    using Handler = std::function<bool(const MessageArg&)>;  // false: argument did not fit

    explicit MessageTable(void* self) : self_(self) {}

    template <class C>
    void operator()(std::string_view name, void (C::*fn)()) {
        C* c = static_cast<C*>(self_);
        Add(name, [c, fn](const MessageArg&) {
            (c->*fn)();
            return true;
        });
    }
    template <class C, class A>
    void operator()(std::string_view name, void (C::*fn)(A)) {
        C* c = static_cast<C*>(self_);
        Add(name, [c, fn](const MessageArg& a) {
            std::decay_t<A> v;
            if (!Convert(a, v)) return false;
            (c->*fn)(v);
            return true;
        });
    }
    void Add(std::string_view name, Handler h) { entries_.push_back({std::string(name), h}); }

    const Handler* Find(std::string_view name) const {
        for (const auto& e : entries_)
            if (e.name == name) return &e.handler;
        return nullptr;
    }

    static bool Convert(const MessageArg& a, int& v);
    static bool Convert(const MessageArg& a, float& v);
    static bool Convert(const MessageArg& a, bool& v);
    static bool Convert(const MessageArg& a, std::string& v);

  private:
    struct Entry {
        std::string name;
        Handler handler;
    };
    void* self_;
    std::vector<Entry> entries_;
};

std::string DescribeArg(const MessageArg& a);

}  // namespace apex
