#pragma once
// The object graph of a .NET binary-serialized file: class objects (with their metadata),
// single-dimension arrays and strings, linked by references. The reader produces it and the
// writer lays it out again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hv::nrbf {

// PrimitiveTypeEnum, as stored in the file.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
    SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
};

// BinaryTypeEnum: how a member or an array element is stored.
enum class BinaryType : std::uint8_t {
    Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5,
    StringArray = 6, PrimitiveArray = 7,
};

// Declared type of a member or of an array's elements.
struct MemberType {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive, PrimitiveArray
    std::string className;                           // SystemClass, Class
    std::string library;                             // Class
};

// A member or array element: null, a primitive, or a reference to an object of the graph.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::Int32;
    std::uint64_t bits = 0;     // fixed-size primitives: the little-endian value
    std::string text;           // Char (its UTF-8 bytes) and Decimal
    std::int32_t id = 0;        // Reference: object id in the file
    std::uint32_t target = 0;   // Reference: index into Graph::objects
    std::size_t offset = 0;     // where the value was read
};

inline Value primitiveValue(PrimitiveType type, std::uint64_t bits) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.primitive = type;
    v.bits = bits;
    return v;
}

inline Value referenceTo(std::uint32_t target) {
    Value v;
    v.kind = Value::Kind::Reference;
    v.target = target;
    return v;
}

// Metadata shared by all objects of one class.
struct ClassInfo {
    std::string name;
    std::string library;  // empty for system classes
    bool system = false;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;
};

struct ArrayItem {
    std::int32_t index = 0;
    Value value;
};

struct Object {
    enum class Kind : std::uint8_t { Class, Array, String };
    Kind kind = Kind::Class;
    std::int32_t id = 0;         // object id in the file
    std::size_t offset = 0;      // offset of the record it was read from
    const char* record = "";     // kind of that record
    std::shared_ptr<const ClassInfo> cls;  // Class
    std::vector<Value> members;            // Class: in member order
    MemberType element;                    // Array: element type
    std::int32_t length = 0;               // Array
    std::int32_t lowerBound = 0;           // Array
    std::vector<ArrayItem> items;          // Array: the non-null slots, ascending by index
    std::string text;                      // String
};

struct Graph {
    std::vector<Object> objects;
    std::uint32_t root = 0;
};

}  // namespace hv::nrbf
