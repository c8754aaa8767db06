#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Field.h"

namespace apex {

// Class-wide values (static members that carry state across scenes, e.g. a race's
// "done" flag) live for the whole run. Each is registered once, beside its definition:
//
//     static apex::ClassWide<bool> regIsDone{"myPosition.isDone", myPosition::isDone};
//
// so the state hash and the report see it, and a test puts every one back to the value it
// had at start-up with one ResetClassWideValues().
struct ClassWideEntry {
    std::string name;
    std::function<void(FieldVisitor&)> visit;  // walks the value as one field
    std::function<void()> reset;               // back to its start-up value
};

std::vector<ClassWideEntry>& ClassWideRegistry();

// Walks every registered value as a state field, in name order.
void VisitClassWideValues(FieldVisitor& f);
// Puts every registered value back to its start-up value.
void ResetClassWideValues();

template <class T>
struct ClassWide {
    ClassWide(const char* name, T& value) {
        T initial = value;
        ClassWideRegistry().push_back({name,
                                       [name, &value](FieldVisitor& f) { f.state(name, value); },
                                       [&value, initial] { value = initial; }});
    }
};

}  // namespace apex
