#include "app/records/store/SideTable.h"

#include <algorithm>

namespace vialdex {

namespace {

std::vector<std::pair<std::string, SideTableMaker>> &makers()
{
    static std::vector<std::pair<std::string, SideTableMaker>> registered;
    return registered;
}

} // namespace

void registerSideTable(const std::string &name, SideTableMaker maker)
{
    auto &registered = makers();
    const auto held = std::find_if(registered.begin(), registered.end(),
                                   [&name](const auto &entry) { return entry.first == name; });
    if (held != registered.end())
        held->second = std::move(maker);
    else
        registered.emplace_back(name, std::move(maker));
}

const std::vector<std::pair<std::string, SideTableMaker>> &registeredSideTables()
{
    return makers();
}

} // namespace vialdex
