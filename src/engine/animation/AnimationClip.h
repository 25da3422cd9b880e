#pragma once
// A clip of keyframed transforms: curves of local position, rotation or scale for the animating
// object itself or one of its children (by path of names), and operations to call at set times.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Math.h"

namespace hv {

class AnimationClip {
public:
    enum class Channel { Position, Rotation, Scale };

    struct Key {
        float time = 0;
        Vec3 value;     // position or scale
        Quat rotation;  // rotation
    };

    // One channel of one object; keys in rising time order.
    struct Track {
        std::string path;  // child path below the animating object; empty for the object itself
        Channel channel = Channel::Position;
        std::vector<Key> keys;
    };

    // A registered operation of a component on the animating object, run when playback passes
    // `time`. With `component` empty, the first component that has the operation runs it.
    struct Event {
        float time = 0;
        std::string component;
        std::string method;
        std::optional<Arg> arg;
    };

    std::string name;
    bool loop = false;
    float speed = 1;   // clip seconds per second
    float length = 0;  // seconds; at least the time of the last key and event
    std::vector<Track> tracks;
    std::vector<Event> events;  // in time order

    // The track's value at clip time t: the first or last key outside the keys, linear
    // interpolation between them (rotations by spherical interpolation).
    static Vec3 sampleVector(const Track& track, float t);
    static Quat sampleRotation(const Track& track, float t);
    // Where in the clip playback stands after `played` seconds: wrapped for a looping clip,
    // held on the end otherwise.
    float positionAt(double played) const;
};

}  // namespace hv
