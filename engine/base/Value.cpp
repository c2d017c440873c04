/*
 * Implements a tagged value: `_type` says which member is live, numbers and flags share the
 * `_field` union, and text and containers have members of their own. A container pointer is set
 * exactly while `_type` names that container; the accessors dereference it on that promise, so
 * construction, copy, move and `reset` must keep both in step. Numeric reads mostly funnel through
 * `asDouble` or `asInt`. The mutable container accessors may change the value's type, while the
 * const ones leave it alone.
 */
#include "engine/base/Value.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/TextForm.h"

namespace engine {

const Value Value::Null;

namespace {
// The const container accessors return a reference, so they need a lasting empty object for values
// that hold no such container.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntKeyMap;
}  // namespace

Value::Value(unsigned char v) : _type(Type::BYTE) {
    _field.byteVal = v;
}
Value::Value(int v) : _type(Type::INTEGER) {
    _field.intVal = v;
}
Value::Value(unsigned v) : _type(Type::UNSIGNED) {
    _field.unsignedVal = v;
}
Value::Value(float v) : _type(Type::FLOAT) {
    _field.floatVal = v;
}
Value::Value(double v) : _type(Type::DOUBLE) {
    _field.doubleVal = v;
}
Value::Value(bool v) : _type(Type::BOOLEAN) {
    _field.boolVal = v;
}
// A std::string cannot be built from a null pointer, so null becomes empty text; the type is still
// STRING, and `isNull` answers false.
Value::Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
Value::Value(std::string v) : _type(Type::STRING), _string(std::move(v)) {}
Value::Value(ValueVector v)
    : _type(Type::VECTOR), _vector(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(ValueMapIntKey v)
    : _type(Type::INT_KEY_MAP), _intKeyMap(std::make_unique<ValueMapIntKey>(std::move(v))) {}

Value::Value(const Value& other) {
    copyFrom(other);
}
Value::Value(Value&& other) noexcept
    : _type(other._type),
      _field(other._field),
      _string(std::move(other._string)),
      _vector(std::move(other._vector)),
      _map(std::move(other._map)),
      _intKeyMap(std::move(other._intKeyMap)) {
    // The source's container pointer has just been taken, so its type must stop naming a
    // container.
    other._type = Type::NONE;
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is complete before anything here changes. This matters when `other` is an
        // element inside this value's own container, which the move then destroys; and if copying
        // throws, the old content is still there.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        _type = other._type;
        _field = other._field;
        _string = std::move(other._string);
        _vector = std::move(other._vector);
        _map = std::move(other._map);
        _intKeyMap = std::move(other._intKeyMap);
        other._type = Type::NONE;
    }
    return *this;
}

Value::~Value() = default;

// `_field` keeps its old bytes, which go unread because `_type` no longer names them.
void Value::reset() {
    _type = Type::NONE;
    _string.clear();
    _vector.reset();
    _map.reset();
    _intKeyMap.reset();
}

// Expects a freshly constructed target: a container that `other` lacks is not released here, so a
// target already holding one would keep it under the wrong type.
void Value::copyFrom(const Value& other) {
    _type = other._type;
    _field = other._field;
    _string = other._string;
    if (other._vector) _vector = std::make_unique<ValueVector>(*other._vector);
    if (other._map) _map = std::make_unique<ValueMap>(*other._map);
    if (other._intKeyMap) _intKeyMap = std::make_unique<ValueMapIntKey>(*other._intKeyMap);
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal;
        case Type::INTEGER:
            return _field.intVal;
        case Type::UNSIGNED:
            return _field.unsignedVal;
        case Type::FLOAT:
            return _field.floatVal;
        case Type::DOUBLE:
            return _field.doubleVal;
        case Type::BOOLEAN:
            return _field.boolVal ? 1.0 : 0.0;
        case Type::STRING:
            return parseDouble(_string);
        default:
            return 0.0;
    }
}

int Value::asInt() const {
    switch (_type) {
        case Type::INTEGER:
            return _field.intVal;
        case Type::UNSIGNED:
            return static_cast<int>(_field.unsignedVal);
        case Type::STRING:
            // Reads the leading decimal digits and stops there: "12.9" gives 12, and "abc" gives
            // 0.
            return static_cast<int>(std::strtol(_string.c_str(), nullptr, 10));
        case Type::FLOAT:
        case Type::DOUBLE: {
            double d = asDouble();
            // Converting a double outside int's range is undefined in C++, so the ends are clamped
            // first: 3e9 gives 2147483647. A value in range loses its fraction toward zero, -2.7
            // giving -2.
            if (d >= 2147483647.0) return 2147483647;
            if (d <= -2147483648.0) return -2147483647 - 1;
            return static_cast<int>(d);
        }
        default:
            return static_cast<int>(asDouble());
    }
}

unsigned Value::asUnsignedInt() const {
    if (_type == Type::UNSIGNED) return _field.unsignedVal;
    if (_type == Type::STRING)
        return static_cast<unsigned>(std::strtoul(_string.c_str(), nullptr, 10));
    // A negative number wraps modulo 2^32: INTEGER -1 reads as 4294967295.
    return static_cast<unsigned>(asInt());
}

unsigned char Value::asByte() const {
    // Keeps the low eight bits only: 300 reads as 44.
    return static_cast<unsigned char>(asInt());
}
float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _field.boolVal;
        case Type::STRING:
            // These three texts are the only false ones, compared exactly; "False" and "0.0" read
            // as true.
            return !(_string.empty() || _string == "0" || _string == "false");
        case Type::NONE:
        case Type::VECTOR:
        case Type::MAP:
        case Type::INT_KEY_MAP:
            return false;
        default:
            return asDouble() != 0.0;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::STRING:
            return _string;
        case Type::BYTE:
            return std::to_string(_field.byteVal);
        case Type::INTEGER:
            return std::to_string(_field.intVal);
        case Type::UNSIGNED:
            return std::to_string(_field.unsignedVal);
        case Type::FLOAT:
            return formatNumber(_field.floatVal);
        case Type::DOUBLE:
            return formatNumber(_field.doubleVal);
        case Type::BOOLEAN:
            return _field.boolVal ? "true" : "false";
        default:
            return "";
    }
}

// Asking a value of another type for a mutable vector turns it into an empty one and discards what
// it held. Use the const overload to look without that effect. The reference lasts until the value
// is reset, reassigned or converted to another type.
ValueVector& Value::asValueVector() {
    if (_type != Type::VECTOR) {
        reset();
        _type = Type::VECTOR;
        _vector = std::make_unique<ValueVector>();
    }
    return *_vector;
}
const ValueVector& Value::asValueVector() const {
    return _vector ? *_vector : kEmptyVector;
}

// Converts in place as `asValueVector` does, so asking a VECTOR for its map loses the vector.
ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) {
        reset();
        _type = Type::MAP;
        _map = std::make_unique<ValueMap>();
    }
    return *_map;
}
const ValueMap& Value::asValueMap() const {
    return _map ? *_map : kEmptyMap;
}

ValueMapIntKey& Value::asIntKeyMap() {
    if (_type != Type::INT_KEY_MAP) {
        reset();
        _type = Type::INT_KEY_MAP;
        _intKeyMap = std::make_unique<ValueMapIntKey>();
    }
    return *_intKeyMap;
}
const ValueMapIntKey& Value::asIntKeyMap() const {
    return _intKeyMap ? *_intKeyMap : kEmptyIntKeyMap;
}

// The types must match before contents are compared, so INTEGER 1 and DOUBLE 1.0 differ.
// Containers compare element by element through this same operator, to any depth.
bool Value::operator==(const Value& other) const {
    if (_type != other._type) return false;
    switch (_type) {
        case Type::NONE:
            return true;
        case Type::STRING:
            return _string == other._string;
        case Type::VECTOR:
            return asValueVector() == other.asValueVector();
        case Type::MAP:
            return asValueMap() == other.asValueMap();
        case Type::INT_KEY_MAP:
            return asIntKeyMap() == other.asIntKeyMap();
        case Type::BOOLEAN:
            return _field.boolVal == other._field.boolVal;
        default:
            // The remaining types are numeric, and a double holds each of their values exactly, so
            // no two different numbers compare equal here. A NaN differs even from itself.
            return asDouble() == other.asDouble();
    }
}

// Returns a reference without copying, so it must not outlive the map's element. A key stored with
// a null value cannot be told from an absent one by `isNull`.
const Value& valueAt(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

}  // namespace engine
