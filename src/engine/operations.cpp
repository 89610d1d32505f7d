/*
 * Keeps one shared list of named callbacks, each tagged with an owner pointer that is compared but
 * never dereferenced. Registering appends, so a name can occur several times. Calls search from
 * the newest entry back, and once an owner is unregistered an older entry of the same name answers
 * again.
 */
#include "engine/operations.h"

#include <algorithm>

namespace engine {
namespace {
struct Entry {
    std::string name;
    const void* owner;
    Operations::Fn fn;
};
// Built on first use, so static initialisers elsewhere can already register.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

void Operations::Register(std::string name, const void* owner, Fn fn) {
    Entries().push_back({std::move(name), owner, std::move(fn)});
}

void Operations::Unregister(const void* owner) {
    auto& e = Entries();
    // remove_if keeps the survivors in order, which Call's newest-first search relies on.
    e.erase(
        std::remove_if(e.begin(), e.end(), [owner](const Entry& x) { return x.owner == owner; }),
        e.end());
}

std::string Operations::Call(std::string_view name, const OperationArgs& args, bool* found) {
    auto& e = Entries();
    for (auto it = e.rbegin(); it != e.rend(); ++it) {
        if (it->name == name) {
            if (found) *found = true;
            auto fn = it->fn;  // the operation may unregister itself
            return fn(args);
        }
    }
    // An operation's own error is also plain text; only found tells the two apart.
    if (found) *found = false;
    return "no live operation named " + std::string(name);
}

bool Operations::Has(std::string_view name) {
    auto& e = Entries();
    return std::any_of(e.begin(), e.end(), [name](const Entry& x) { return x.name == name; });
}

std::vector<std::string> Operations::Names() {
    std::vector<std::string> names;
    for (auto& x : Entries()) {
        if (std::find(names.begin(), names.end(), x.name) == names.end()) names.push_back(x.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// No conversion: a bool or double at i returns false and leaves out unchanged.
bool Operations::IntArg(const OperationArgs& args, std::size_t i, long long& out) {
    if (i >= args.size()) return false;
    if (auto* v = std::get_if<long long>(&args[i])) {
        out = *v;
        return true;
    }
    return false;
}

bool Operations::StringArg(const OperationArgs& args, std::size_t i, std::string& out) {
    if (i >= args.size()) return false;
    if (auto* v = std::get_if<std::string>(&args[i])) {
        out = *v;
        return true;
    }
    return false;
}

}  // namespace engine
