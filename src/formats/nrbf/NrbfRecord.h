#pragma once
// Record type bytes and primitive sizes of the .NET binary serialization format.

#include "formats/nrbf/NrbfValue.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace hv::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0, ClassWithId = 1, SystemClassWithMembers = 2, ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4, ClassWithMembersAndTypes = 5, BinaryObjectString = 6,
    BinaryArray = 7, MemberPrimitiveTyped = 8, MemberReference = 9, ObjectNull = 10,
    MessageEnd = 11, BinaryLibrary = 12, ObjectNullMultiple256 = 13, ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15, ArraySingleObject = 16, ArraySingleString = 17,
};

constexpr const char* recordName(std::uint8_t type) {
    constexpr const char* names[] = {
        "SerializedStreamHeader", "ClassWithId", "SystemClassWithMembers", "ClassWithMembers",
        "SystemClassWithMembersAndTypes", "ClassWithMembersAndTypes", "BinaryObjectString",
        "BinaryArray", "MemberPrimitiveTyped", "MemberReference", "ObjectNull", "MessageEnd",
        "BinaryLibrary", "ObjectNullMultiple256", "ObjectNullMultiple", "ArraySinglePrimitive",
        "ArraySingleObject", "ArraySingleString"};
    return type < std::size(names) ? names[type] : "unknown record";
}

// The longest record a run of empty slots takes: ObjectNullMultiple and its Int32 count.
constexpr std::size_t kNullRunMax = 5;

// Writes at p (room for kNullRunMax bytes) the record for a run of n empty array slots: none for
// n < 1, ObjectNull for one, ObjectNullMultiple256 with a count byte below 256, else
// ObjectNullMultiple with a little-endian Int32 count. Returns the bytes written.
constexpr std::size_t writeNullRun(std::uint8_t* p, std::int64_t n) {
    if (n < 1) return 0;
    if (n == 1) {
        p[0] = static_cast<std::uint8_t>(RecordType::ObjectNull);
        return 1;
    }
    if (n < 256) {
        p[0] = static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256);
        p[1] = static_cast<std::uint8_t>(n);
        return 2;
    }
    p[0] = static_cast<std::uint8_t>(RecordType::ObjectNullMultiple);
    const auto u = static_cast<std::uint32_t>(n);
    for (int i = 0; i < 4; ++i) p[1 + i] = static_cast<std::uint8_t>(u >> (8 * i));
    return 5;
}

constexpr const char* primitiveName(PrimitiveType type) {
    constexpr const char* names[] = {
        "?", "Boolean", "Byte", "Char", "?", "Decimal", "Double", "Int16", "Int32", "Int64",
        "SByte", "Single", "TimeSpan", "DateTime", "UInt16", "UInt32", "UInt64"};
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(names) ? names[i] : "?";
}

// Bytes of a fixed-size primitive; 0 for Char and Decimal (variable length) and invalid codes.
constexpr std::size_t primitiveSize(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean: case PrimitiveType::Byte: case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16: case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32: case PrimitiveType::UInt32: case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64: case PrimitiveType::UInt64: case PrimitiveType::Double:
    case PrimitiveType::TimeSpan: case PrimitiveType::DateTime: return 8;
    default: return 0;
    }
}

}  // namespace hv::nrbf
