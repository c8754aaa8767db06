#pragma once
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"

namespace apex::test {

// Answers the named messages it is given and writes each into a journal as "Object: Name",
// with " arg" after the name for an integer, real or flag argument.
class Recorder : public Component {
    APEX_COMPONENT(Recorder)
  public:
    Recorder(std::vector<std::string> names, std::vector<std::string>* journal)
        : names_(std::move(names)), journal_(journal) {}
    std::vector<std::string> got;  // this recorder's own, without the object name

    void Messages(MessageTable& m) override {
        for (const std::string& n : names_)
            m.Add(n, [this, n](const MessageArg& a) {
                std::string line = n;
                if (auto* i = std::get_if<int>(&a)) line += " " + std::to_string(*i);
                if (auto* b = std::get_if<bool>(&a)) line += *b ? " true" : " false";
                if (auto* x = std::get_if<float>(&a)) {
                    std::ostringstream s;
                    s << *x;
                    line += " " + s.str();
                }
                got.push_back(line);
                if (journal_) journal_->push_back(gameObject().name() + ": " + line);
                return true;
            });
    }

  private:
    std::vector<std::string> names_;
    std::vector<std::string>* journal_;
};

}  // namespace apex::test
