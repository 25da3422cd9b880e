/*
 * Reads members of a decoded object graph by name, checking the stored kind before handing out a
 * value. The typed getters go through member() to find the slot, then through primitive() or
 * target() for the check, and a mismatch ends in an NrbfError carrying the offset and record of
 * the object concerned. A view is just a graph pointer and an object index, cheap to copy, and the
 * graph must outlive it.
 */
#include "formats/nrbf/NrbfClassView.h"

#include "formats/nrbf/NrbfError.h"
#include "formats/nrbf/NrbfField.h"
#include "formats/nrbf/NrbfRecord.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

namespace hv::nrbf {
namespace {

const char* kindName(Object::Kind kind) {
    switch (kind) {
    case Object::Kind::Class: return "a class object";
    case Object::Kind::Array: return "an array";
    default: return "a string";
    }
}

}  // namespace

ClassView ClassView::root(const Graph& graph, std::string_view name) {
    // at() checks the root index. The kind is tested before cls is used, since only class objects
    // are known to have one.
    const Object& o = graph.objects.at(graph.root);
    if (o.kind != Object::Kind::Class || o.cls->name != name)
        throw NrbfError(o.offset, o.record,
                        fmt::format("the root is {}, expected class {}",
                                    o.kind == Object::Kind::Class ? "class " + o.cls->name
                                                                  : kindName(o.kind),
                                    name));
    return ClassView(graph, graph.root);
}

// Builds messages such as "Player.name is missing", placed at the object this view stands for.
void ClassView::fail(std::string_view member, std::string_view what) const {
    const Object& o = object();
    throw NrbfError(o.offset, o.record, fmt::format("{}.{} {}", name(), member, what));
}

const Value& ClassView::member(std::string_view name, std::size_t at) const {
    const ClassInfo& c = *object().cls;
    // The hint only saves the scan: a wrong one fails the name test and falls through. kAnywhere
    // is the largest size_t, so it fails the range test and goes straight to the scan. Names and
    // values are parallel, so one index serves both.
    if (at < c.memberNames.size() && c.memberNames[at] == name) return object().members[at];
    for (std::size_t i = 0; i < c.memberNames.size(); ++i)
        if (c.memberNames[i] == name) return object().members[i];
    fail(name, "is missing");
}

std::string ClassView::describe(const Value& v) const {
    switch (v.kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Primitive: return primitiveName(v.primitive);
    default: break;
    }
    // Neither null nor primitive, so the value is taken as a reference and described by what it
    // points to.
    const Object& o = graph_->objects[v.target];
    return o.kind == Object::Kind::Class ? "class " + o.cls->name : kindName(o.kind);
}

std::uint64_t ClassView::primitive(std::string_view member, PrimitiveType type, std::size_t at) const {
    const Value& v = this->member(member, at);
    // The type must match exactly; there is no widening, so an Int16 read as Int32 throws.
    if (v.kind != Value::Kind::Primitive || v.primitive != type)
        fail(member, fmt::format("is {}, expected {}", describe(v), primitiveName(type)));
    return v.bits;
}

std::int32_t ClassView::int32(std::string_view member, std::size_t at) const {
    // The low 32 bits are cut out first and then read as signed, so 0xFFFFFFFF becomes -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(primitive(member, PrimitiveType::Int32, at)));
}

float ClassView::single(std::string_view member, std::size_t at) const {
    // The bits are reinterpreted, not converted: 0x3F800000 reads as 1.0.
    return std::bit_cast<float>(static_cast<std::uint32_t>(primitive(member, PrimitiveType::Single, at)));
}

bool ClassView::boolean(std::string_view member, std::size_t at) const {
    return primitive(member, PrimitiveType::Boolean, at) != 0;
}

std::uint32_t ClassView::target(std::string_view member, const Value& v, Object::Kind kind) const {
    // The reference test comes first because v.target is an object index only for a reference.
    if (v.kind != Value::Kind::Reference || graph_->objects[v.target].kind != kind)
        fail(member, fmt::format("is {}, expected {}", describe(v), kindName(kind)));
    return v.target;
}

std::string ClassView::string(std::string_view member, std::size_t at) const {
    const Value& v = this->member(member, at);
    // Null has to be caught before target(), which would reject it as not being a reference.
    if (v.kind == Value::Kind::Null) return {};
    return graph_->objects[target(member, v, Object::Kind::String)].text;
}

std::optional<std::string> ClassView::nullableString(std::string_view member, std::size_t at) const {
    const Value& v = this->member(member, at);
    // Unlike string(), this keeps null apart from a string that is present but empty.
    if (v.kind == Value::Kind::Null) return std::nullopt;
    return graph_->objects[target(member, v, Object::Kind::String)].text;
}

std::optional<std::vector<ClassView>> ClassView::list(std::string_view member, std::string_view element,
                                                      std::size_t at) const {
    const Value& v = this->member(member, at);
    if (v.kind == Value::Kind::Null) return std::nullopt;
    // The list is itself a class object, so a second view checks its fields, and errors about
    // those fields name the list instead of this object.
    const ClassView list(*graph_, target(member, v, Object::Kind::Class));
    if (!isListOf(list.name(), element))
        fail(member, fmt::format("is class {}, expected a list of {}", list.name(), element));
    // A List`1 as .NET writes it: _items, _size, _version.
    const std::int32_t size = list.int32("_size", 1);
    const Object& items = graph_->objects[list.target("_items", list.member("_items", 0), Object::Kind::Array)];
    // The array's length is the list's capacity, normally more than its size: 3 elements in an
    // array of 4 is fine, 5 or -1 is not.
    if (size < 0 || size > items.length)
        list.fail("_size", fmt::format("{} does not fit the capacity {}", size, items.length));
    std::vector<ClassView> out;
    // Reserving by the claimed size alone would let a damaged file ask for a huge allocation; the
    // number of decoded items bounds it.
    out.reserve(std::min(static_cast<std::size_t>(size), items.items.size()));  // the file may claim more
    for (std::int32_t i = 0; i < size; ++i) {
        // Items hold the non-null slots in ascending order, so slot i is at position i.
        const auto place = static_cast<std::size_t>(i);
        // Slots 0 and 2 filled with a size of 3 leave position 1 holding index 2, so element 1 is
        // reported as null. Null slots beyond the size do no harm, as the loop stops before them.
        if (place >= items.items.size() || items.items[place].index != i)
            throw NrbfError(items.offset, items.record,
                            fmt::format("element {} of {}.{} is null", i, name(), member));
        const Value& e = items.items[place].value;
        // target() would make the same check, but calling it only on failure avoids formatting a
        // slot name for each good element.
        if (e.kind != Value::Kind::Reference || graph_->objects[e.target].kind != Object::Kind::Class)
            list.target(fmt::format("_items[{}]", i), e, Object::Kind::Class);  // throws, naming the slot
        const ClassView item(*graph_, e.target);
        // Names are compared exactly, so an object of a derived class is refused as well.
        if (item.name() != element)
            list.fail(fmt::format("_items[{}]", i), fmt::format("is class {}, expected {}", item.name(), element));
        out.push_back(item);
    }
    return out;
}

}  // namespace hv::nrbf
