#pragma once
// The local records board shown by the main menu's LEADERBOARD button: one row per level with
// its best winning time and its result so far, read from the records file each time the board
// opens. Rows are copies of `rowTemplate` (texts "Level", "Best" and "Result") made under `rows`
// the first time, two columns of `levelCount / 2`.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class RecordsBoard : public hv::Behaviour {
    HV_TYPE(RecordsBoard)
public:
    hv::Handle<hv::GameObject> rowTemplate;
    hv::Handle<hv::GameObject> rows;
    hv::Handle<hv::Text> summary;  // "3 of 20 levels won"
    int levelCount = 20;
    float rowHeight = 40;
    float columnWidth = 480;

    void OnEnable() override;
    // Redraws every row from the records.
    void Refresh();

    // What a level's row says: its best time and its result ("WON", "LOST" or "-").
    static std::string resultText(int level);
    static std::string bestText(int level);

private:
    void makeRows();
};
