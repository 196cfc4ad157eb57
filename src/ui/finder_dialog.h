#pragma once

#include "data/owned.h"
#include "engine/character.h"
#include "engine/settings.h"
#include "engine/weapon.h"
#include "tools/finder_candidates.h"
#include "tools/finder_search.h"
#include "ui/platform/wait_cursor.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Ui {
class FinderDialog;
}

namespace hiltmark::ui {

// "Show me all weapons that are..." (template 131): the weapon types, two
// eliminations, three bounds, a search for the primary hand, the off hand or
// both hands with its DPM threshold, the order, the era and whether only owned
// weapons count; Go lists every weapon of
// the program's weapon list that qualifies, Save writes the list to a text
// file, and a double-click opens a line's weapon in the information view.
//
// The dialog keeps its own copy of the profile; it reads its controls into a
// FinderQuery and shows what the core's search returns. Nothing is handed
// back to the main window.
//
// A search runs off the window's thread. One that ends within a frame shows
// its results at once; a longer one shows them when it ends, with the wait
// cursor meanwhile, and the window stays live. A new Go, a changed criterion
// or the closing of the window stops the search that runs, whose results are
// then never shown: the list shows the latest search only.
class FinderDialog : public QDialog {
    Q_OBJECT
public:
    // The three DPM texts open the three thresholds; the weapons of the main
    // window's hands (or none) are the other hand of a one-hand search.
    FinderDialog(const QString& primaryDpm, const QString& offHandDpm, const QString& totalDpm,
                 const CharacterProfile& profile, const Weapon* primaryWeapon,
                 const Weapon* offHandWeapon, const CalcSettings& settings,
                 QWidget* parent = nullptr);
    ~FinderDialog() override;

    // The weapons of the program's list the character owns, from the
    // inventory file the label names (its name and when it was written);
    // "Only weapons I own" is offered only once a file is given.
    void setInventory(std::vector<OwnedWeapon> owned, const QString& label);

    // Go: empties the list and shows the search's results and their count.
    void search();
    // Waits for the search that runs, if any, and shows its results.
    void waitForSearch();
    // Save: the lines as shown to a file the user picks; a failed write is
    // reported and leaves any old file as it was.
    void save();
    // The double-click: the selected line's weapon in the information view;
    // nothing when no line is selected.
    void openSelectedResult();

protected:
    // Runs the read-only information view. Tests replace it to see which
    // weapon a line opens without a modal loop.
    virtual void showInformation(const Weapon& weapon);

private:
    FinderQuery readQuery() const;
    CandidateLimits readLimits() const;
    // Any change of a criterion empties the list (the count stays) and, while
    // the off-hand search is chosen, disables the two-handed type boxes.
    void onCriterionChanged();
    // A search's lines as the list shows them, and the weapon of each.
    struct ShownResults {
        QStringList lines;
        std::vector<const Weapon*> weapons;
        // Each line's tooltip: the line read out in words, then where the
        // weapon lies and comes from.
        QStringList toolTips;
    };
    void showResults(ShownResults&& results);
    // Empties the list.
    void clearResults();
    // Shows the results of the search of that number, if it is the latest and
    // has ended and they are not shown yet.
    void takeResults(std::uint64_t generation);
    // Stops the search that runs and forgets its results.
    void stopSearch();

    std::unique_ptr<::Ui::FinderDialog> m_ui;
    CharacterProfile m_profile;
    const Weapon* m_primaryWeapon;
    const Weapon* m_offHandWeapon;
    const CalcSettings& m_settings;
    std::vector<OwnedWeapon> m_owned;

    // The weapon of each line of the list.
    std::vector<const Weapon*> m_shownWeapons;

    // The search that runs: its number, and its results once it ends
    // (guarded by m_mutex).
    std::jthread m_worker;
    std::uint64_t m_generation = 0;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::optional<ShownResults> m_results;
    std::optional<WaitCursor> m_waitCursor;
};

} // namespace hiltmark::ui
