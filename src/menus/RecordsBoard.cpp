/*
 * Draws the table of levels from LevelRecords. Enabling the object runs Refresh, which lets
 * makeRows add the missing rows and then writes the texts of each row by its position under the
 * parent, the first child being level 1. The summary counts wins from the same result strings that
 * the rows show, so the two cannot disagree.
 */
#include "menus/RecordsBoard.h"

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "menus/MenuProfile.h"
#include "state/LevelRecords.h"

HV_REGISTER(RecordsBoard, hv::Behaviour) {
    t.field("rowTemplate", &RecordsBoard::rowTemplate)
        .field("rows", &RecordsBoard::rows)
        .field("summary", &RecordsBoard::summary)
        .field("levelCount", &RecordsBoard::levelCount)
        .field("rowHeight", &RecordsBoard::rowHeight)
        .field("columnWidth", &RecordsBoard::columnWidth)
        .op("Refresh", &RecordsBoard::Refresh);
}

namespace {
// Searches direct children only. The answer is null when no child has the name or the first match
// carries no Text, and Refresh then skips that text.
hv::Text* rowText(hv::GameObject& row, const char* name) {
    for (const auto& c : row.children())
        if (c->name() == name) return c->GetComponent<hv::Text>();
    return nullptr;
}
}  // namespace

std::string RecordsBoard::resultText(int level) {
    const LevelRecord* r = LevelRecords::current().find(level);
    if (!r) return "-";
    // One win is enough: a record with any wins says WON, whatever losses came with it.
    return r->wins > 0 ? "WON" : "LOST";
}

std::string RecordsBoard::bestText(int level) {
    const LevelRecord* r = LevelRecords::current().find(level);
    return formatRecordTime(r ? r->bestSeconds : std::nullopt);
}

void RecordsBoard::OnEnable() { Refresh(); }

// Tops up to levelCount instead of rebuilding, so opening the board again adds nothing and rows
// already in the scene are kept.
void RecordsBoard::makeRows() {
    hv::GameObject* parent = rows.get();
    hv::GameObject* tpl = rowTemplate.get();
    hv::World* world = gameObject().world();
    if (!parent || !tpl || !world || static_cast<int>(parent->children().size()) >= levelCount) return;
    // Rounds up, so an odd count puts the extra row in the first column: 21 levels split into 11
    // and 10.
    int perColumn = (levelCount + 1) / 2;
    for (int i = static_cast<int>(parent->children().size()); i < levelCount; ++i) {
        hv::GameObject* row = world->Instantiate(*tpl, {}, hv::Quat::identity(), parent);
        if (!row) return;
        row->setName("Row" + std::to_string(i + 1));
        if (auto* rt = row->GetComponent<hv::RectTransform>())
            rt->anchoredPosition = {static_cast<float>(i / perColumn) * columnWidth, static_cast<float>(i % perColumn) * rowHeight};
    }
}

void RecordsBoard::Refresh() {
    makeRows();
    hv::GameObject* parent = rows.get();
    if (!parent) return;
    int level = 0, won = 0;
    for (const auto& row : parent->children()) {
        ++level;
        if (hv::Text* t = rowText(*row, "Level")) t->text = "LEVEL " + std::to_string(level);
        if (hv::Text* t = rowText(*row, "Best")) t->text = bestText(level);
        std::string result = resultText(level);
        won += result == "WON";
        if (hv::Text* t = rowText(*row, "Result")) t->text = result;
    }
    if (hv::Text* s = summary.get())
        s->text = std::to_string(won) + " of " + std::to_string(level) + (level == 1 ? " level won" : " levels won");
}
