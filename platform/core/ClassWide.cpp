/*
 * Keeps the process-wide list that ClassWide constructors fill, and walks or resets its values.
 */
#include "platform/core/ClassWide.h"

#include <algorithm>

namespace apex {

std::vector<ClassWideEntry>& ClassWideRegistry() {
    // Function-local, so it exists before the first registration, whichever source file
    // initialises first.
    static std::vector<ClassWideEntry> entries;  // built during static initialisation
    return entries;
}

void VisitClassWideValues(FieldVisitor& f) {
    // Sorts pointers, leaving the registry in registration order.
    std::vector<const ClassWideEntry*> sorted;
    for (const ClassWideEntry& e : ClassWideRegistry()) sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(),
              [](const ClassWideEntry* a, const ClassWideEntry* b) { return a->name < b->name; });
    for (const ClassWideEntry* e : sorted) e->visit(f);
}

void ResetClassWideValues() {
    for (const ClassWideEntry& e : ClassWideRegistry()) e.reset();
}

}  // namespace apex
