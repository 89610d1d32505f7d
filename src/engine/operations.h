#pragma once
// Operations that buttons and layouts bind, registered by "Class.Operation" name while their
// component lives, so the driver can run them on the live instance.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using OperationArg = std::variant<bool, long long, double, std::string>;
using OperationArgs = std::vector<OperationArg>;

class Operations {
public:
    // Returns an error text, or "" when the operation ran.
    using Fn = std::function<std::string(const OperationArgs&)>;

    static void Register(std::string name, const void* owner, Fn fn);
    static void Unregister(const void* owner);
    // Runs the most recently registered live operation of that name.
    static std::string Call(std::string_view name, const OperationArgs& args,
                            bool* found = nullptr);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();

    // Argument helpers for registrations.
    static bool IntArg(const OperationArgs& args, std::size_t i, long long& out);
    static bool StringArg(const OperationArgs& args, std::size_t i, std::string& out);
};

}  // namespace engine
