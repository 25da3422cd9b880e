// Searches by component type go by the engine's type ids; these tests hold the ids to what C++
// knows of every registered class, so that a class without its own HV_TYPE cannot slip through.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace hv {
namespace {

// An interface some components share: found by C++'s own test, having no type id.
struct Sensor {
    virtual ~Sensor() = default;
    virtual int reading() const = 0;
};

class Thermometer : public Behaviour, public Sensor {
    HV_TYPE(Thermometer)
public:
    int reading() const override { return 21; }
};

class OutdoorThermometer : public Thermometer {
    HV_TYPE(OutdoorThermometer)
public:
    int reading() const override { return -3; }
};

}  // namespace

HV_REGISTER(Thermometer, Behaviour) {}
HV_REGISTER(OutdoorThermometer, Thermometer) {}

namespace {

TEST(ComponentTypes, EveryRegisteredClassReportsItsOwnTypeAndItsTrueBases) {
    const auto all = TypeRegistry::instance().all();
    for (const char* name : {"BoxCollider", "Rigidbody", "WheelCollider", "CarController", "OutdoorThermometer"})
        EXPECT_NE(TypeRegistry::instance().find(name), nullptr) << name;
    int made = 0;
    for (const TypeInfo* type : all) {
        ASSERT_NE(type->holds, nullptr) << type->name;
        if (!type->create) continue;
        std::unique_ptr<Component> c = type->create();
        ++made;
        EXPECT_EQ(&c->type(), type) << type->name << " reports itself as " << c->type().name
                                    << ": its class lacks HV_TYPE";
        for (const TypeInfo* other : all)
            EXPECT_EQ(type->isA(*other), other->holds(*c))
                << type->name << " as " << other->name << ": HV_REGISTER names a base the class does not have, "
                << "or leaves out one it has";
    }
    EXPECT_GT(made, 50);
}

TEST(ComponentTypes, GetComponentFindsDerivedClassesAndInterfaces) {
    GameObject g;
    auto* outdoor = g.AddComponent<OutdoorThermometer>();
    EXPECT_EQ(g.GetComponent<Thermometer>(), outdoor);
    EXPECT_EQ(g.GetComponent<Behaviour>(), outdoor);
    EXPECT_EQ(g.GetComponent<Component>(), static_cast<Component*>(&g.transform()));
    ASSERT_NE(g.GetComponent<Sensor>(), nullptr);
    EXPECT_EQ(g.GetComponent<Sensor>()->reading(), -3);
    EXPECT_EQ(g.GetComponents<Component>().size(), 2u);
    EXPECT_EQ(g.GetComponents<const Thermometer>().size(), 1u);

    GameObject plain;
    plain.AddComponent<Thermometer>();
    EXPECT_EQ(plain.GetComponent<OutdoorThermometer>(), nullptr);
    EXPECT_EQ(plain.GetComponent<Sensor>()->reading(), 21);
}

static_assert(hasOwnType<OutdoorThermometer>() && hasOwnType<Component>());
static_assert(!hasOwnType<Sensor>());

}  // namespace
}  // namespace hv
