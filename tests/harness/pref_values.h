#pragma once
// A store's whole contents as a map, to compare what a run left behind in one go.
#include <map>
#include <string>

#include "engine/prefs/pref_store.h"

namespace crane::test {

using PrefValues = std::map<std::string, int>;

inline PrefValues all_values(const PrefStore& prefs) {
    PrefValues out;
    for (const auto& k : prefs.keys()) out[k] = prefs.get_int(k);
    return out;
}

}  // namespace crane::test
