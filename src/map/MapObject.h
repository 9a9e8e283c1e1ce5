#pragma once

namespace mivo {

/// Common root of the objects handed between the program and the map library (symbols, text
/// symbols), so an operation that expects one kind can check what it was given.
class TMapObject {
  public:
    virtual ~TMapObject() = default;
};

}  // namespace mivo
