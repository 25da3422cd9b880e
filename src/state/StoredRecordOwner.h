#pragma once
// The owner of one stored record in the persistent data folder, over the record's codec: loads it
// when created (a missing file, or one the decoder refuses, kept aside under a new name, gives the
// owner's defaults, written at once; a file that cannot be read for another reason stops the run
// and is never overwritten), survives scene loads, and replaces the whole file on Save (through a
// temporary file and a rename).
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
        unreadable_ = true;  // until the load has ended: no save may replace a file not yet read
        auto result = StoredFile::load(filePath(), Codec::what, [this](const std::vector<std::uint8_t>& bytes) {
            playerData = Codec::decode(bytes);
        });
        unreadable_ = result == StoredFile::LoadResult::Failed;
        if (result == StoredFile::LoadResult::Missing || result == StoredFile::LoadResult::Damaged)
            LoadSaveDeafultData();
    }

    // The record as the scene's defaults give it, written at once.
    void LoadSaveDeafultData() {
        playerData = Record{};
        static_cast<Self&>(*this).buildDefaults();
        Save();
    }

    // Replaces the file; never one that could not be read. A failure is kept for the player in
    // saveProblem() and the next Save tries again.
    void Save() {
        if (unreadable_) return;
        std::string reason;
        saveProblem_ = StoredFile::save(filePath(), Codec::what, Codec::encode(playerData), &reason) ? "" : reason;
    }

    // Why the last Save failed, in a few words for the player ("disk full"); empty once a save
    // has worked.
    const std::string& saveProblem() const { return saveProblem_; }

    std::string filePath() const { return hv::Application::persistentDataPath() + Codec::fileName; }

    // The fields a scene sets and the operations callable by name, for Self's registration.
    static void describeOwner(hv::TypeBuilder<Self>& t) {
        t.template field<hv::Handle<hv::GameObject>>("defaultPlayerDataObject", &StoredRecordOwner::defaultPlayerDataObject)
            .template op<void>("Save", &StoredRecordOwner::Save);
    }

private:
    std::string saveProblem_;
    bool unreadable_ = false;  // the file could not be read: it must not be overwritten
};
