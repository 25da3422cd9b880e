#pragma once
// The owner of one stored record in the persistent data folder, over the record's codec: loads it
// when created (a missing file, or a damaged one kept aside under a new name, gives the owner's
// defaults, written at once), survives scene loads, and replaces the whole file on Save (through
// a temporary file and a rename).
//
// Codec: `Record`, `fileName` (below the data folder, with its leading "/"), `what` (names the
// record in log lines), `decode` (throws on bad content) and `encode`. Self: the owner component;
// it fills `playerData` from `defaultPlayerDataObject` in `buildDefaults()` and registers the
// shared fields and operations with `describeOwner`.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/Application.h"
#include "state/StoredFile.h"

template <class Self, class Codec>
class StoredRecordOwner : public hv::Behaviour {
public:
    using Record = typename Codec::Record;

    inline static hv::Handle<Self> Instance;

    Record playerData;
    hv::Handle<hv::GameObject> defaultPlayerDataObject;

    void Awake() override {
        Instance = static_cast<Self*>(this);
        Load();
        hv::Engine::current().world().DontDestroyOnLoad(gameObject());
    }

    void Load() {
        auto result = StoredFile::load(filePath(), Codec::what, [this](const std::vector<std::uint8_t>& bytes) {
            playerData = Codec::decode(bytes);
        });
        if (result != StoredFile::LoadResult::Loaded) LoadSaveDeafultData();
    }

    // The record as the scene's defaults give it, written at once.
    void LoadSaveDeafultData() {
        playerData = Record{};
        static_cast<Self&>(*this).buildDefaults();
        Save();
    }

    void Save() { StoredFile::save(filePath(), Codec::what, Codec::encode(playerData)); }

    std::string filePath() const { return hv::Application::persistentDataPath() + Codec::fileName; }

    // The fields a scene sets and the operations callable by name, for Self's registration.
    static void describeOwner(hv::TypeBuilder<Self>& t) {
        t.template field<hv::Handle<hv::GameObject>>("defaultPlayerDataObject", &StoredRecordOwner::defaultPlayerDataObject)
            .template op<void>("Save", &StoredRecordOwner::Save);
    }
};
