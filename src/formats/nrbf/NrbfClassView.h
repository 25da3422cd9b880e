#pragma once
// Checked, typed access to one class object of a decoded graph: members are found by name and
// a member of the wrong kind throws NrbfError naming the object's record. A caller that knows
// where a member usually sits (its place in the record's schema) passes it as `at`: it is looked
// at first, and the name decides as ever.

#include "formats/nrbf/NrbfValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hv::nrbf {

class ClassView {
public:
    // The graph's root, which must be a class named `name` (its library is not checked).
    static ClassView root(const Graph& graph, std::string_view name);

    const std::string& name() const { return object().cls->name; }
    static constexpr std::size_t kAnywhere = ~std::size_t{0};
    std::int32_t int32(std::string_view member, std::size_t at = kAnywhere) const;
    float single(std::string_view member, std::size_t at = kAnywhere) const;
    bool boolean(std::string_view member, std::size_t at = kAnywhere) const;
    // A null string reads as empty.
    std::string string(std::string_view member, std::size_t at = kAnywhere) const;
    // Null stays null.
    std::optional<std::string> nullableString(std::string_view member, std::size_t at = kAnywhere) const;
    // The elements of a List`1 of `element` objects; nothing when the member is null.
    std::optional<std::vector<ClassView>> list(std::string_view member, std::string_view element,
                                               std::size_t at = kAnywhere) const;

private:
    ClassView(const Graph& graph, std::uint32_t index) : graph_(&graph), index_(index) {}

    const Object& object() const { return graph_->objects[index_]; }
    const Value& member(std::string_view name, std::size_t at = kAnywhere) const;
    std::uint64_t primitive(std::string_view member, PrimitiveType type, std::size_t at) const;
    // The object a member refers to, which must be of `kind`.
    std::uint32_t target(std::string_view member, const Value& v, Object::Kind kind) const;
    std::string describe(const Value& v) const;
    [[noreturn]] void fail(std::string_view member, std::string_view what) const;

    const Graph* graph_;
    std::uint32_t index_;
};

}  // namespace hv::nrbf
