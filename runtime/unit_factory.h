#pragma once
// A backend makes each kind of unit by one override per kind of
// UnitSettings. A kind added to UnitSettings adds a pure virtual here, so
// every backend stays abstract, and its program does not compile, until it
// makes the new kind.

#include <variant>

#include "runtime/form_types.h"

namespace qc {

template <typename Settings>
class UnitMaker {
public:
    virtual void makeUnit(const UnitDefinition& definition, const Settings& settings) = 0;

protected:
    ~UnitMaker() = default;
};

template <typename Settings>
class UnitFactoryOver;

template <typename... Kinds>
class UnitFactoryOver<std::variant<Kinds...>> : public UnitMaker<Kinds>... {
public:
    using UnitMaker<Kinds>::makeUnit...;

    // The unit of the kind its settings hold.
    void makeUnitOf(const UnitDefinition& definition) {
        std::visit([this, &definition](const auto& settings) { this->makeUnit(definition, settings); },
                   definition.settings);
    }

protected:
    ~UnitFactoryOver() = default;
};

using UnitFactory = UnitFactoryOver<UnitSettings>;

}  // namespace qc
