// The main window with a large weapon list: refilling both weapon selectors
// (fillWeaponLists) and the start-up to a shown window, with the real weapon
// file repeated to 100,000 weapons when it is beside the project. A plain
// addItem fill of the same entries runs beside them as the baseline.
#include "data/names.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"
#include "fastest_runs.h"
#include "ui/main_dialog.h"
#include "ui/platform/prompter.h"
#include "ui_bench_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace hiltmark;

// Answers every prompt without showing anything.
class SilentPrompter : public ui::Prompter {
public:
    ui::MessageAnswer message(QWidget*, const QString&, ui::MessageIcon,
                              ui::MessageButtons) override {
        return ui::MessageAnswer::No;
    }
    std::optional<QString> openFile(QWidget*, const ui::FileRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> saveFile(QWidget*, const ui::FileRequest&) override {
        return std::nullopt;
    }
};

// n weapons of every type and hand, all usable by Warriors and active.
std::vector<Weapon> makeWeapons(int n) {
    std::vector<Weapon> out;
    out.reserve(static_cast<std::size_t>(n));
    const char hands[] = {handEither, handEither, handEither, handPrimaryOnly, handOffOnly};
    for (int i = 0; i < n; ++i) {
        Weapon w;
        w.name = "Bench Weapon " + std::to_string(i);
        w.type = static_cast<WeaponType>(i % 6);
        w.damage = 5 + i % 30;
        w.delay = 20 + i % 25;
        w.usableBy = 0x3fff;
        w.hand = hands[i % 5];
        w.procName = "No Effect";
        out.push_back(std::move(w));
    }
    return out;
}

// The real weapons beside the project, repeated with a number after each name
// of the second and later rounds until there are n; empty when the file is
// not there.
std::vector<Weapon> realWeapons(int n) {
    WeaponList real;
    readWeaponFile(HILTMARK_SHARED_DATA_DIR "/weapon.takp.txt", real, {});
    std::vector<Weapon> out;
    if (real.count() == 0) {
        return out;
    }
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Weapon w = real.at(static_cast<std::size_t>(i) % real.count());
        const auto round = static_cast<std::size_t>(i) / real.count();
        if (round > 0) {
            w.name += " " + std::to_string(round + 1);
        }
        out.push_back(std::move(w));
    }
    return out;
}

// A working directory holding a weapon file of n weapons: the real ones
// repeated when they are there, made-up ones otherwise.
class BenchFolder {
public:
    explicit BenchFolder(int n) {
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        std::vector<Weapon> weapons = realWeapons(n);
        if (weapons.empty()) {
            weapons = makeWeapons(n);
        }
        std::vector<const Weapon*> pointers;
        for (const Weapon& w : weapons) {
            pointers.push_back(&w);
        }
        writeWeaponFile(weaponFileName(), pointers);
    }
    ~BenchFolder() { QDir::setCurrent(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

void BM_FillWeaponLists(benchmark::State& state) {
    SilentPrompter silent;
    ui::installPrompter(&silent);
    const BenchFolder folder(static_cast<int>(state.range(0)));
    ui::MainDialog window(QStringLiteral("/noprofile"));
    window.startUp();
    for (auto _ : state) {
        window.fillWeaponLists();
    }
    state.SetComplexityN(state.range(0));
    ui::installPrompter(nullptr);
}
BENCHMARK(BM_FillWeaponLists)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same entries added one by one, as a combo box is usually filled.
void BM_BaselineAddItem(benchmark::State& state) {
    const std::vector<Weapon> weapons = makeWeapons(static_cast<int>(state.range(0)));
    QComboBox primary;
    QComboBox off;
    primary.setEditable(true);
    off.setEditable(true);
    for (auto _ : state) {
        primary.clear();
        off.clear();
        primary.addItem(QStringLiteral("-- None --"));
        off.addItem(QStringLiteral("-- None --"));
        for (const Weapon& w : weapons) {
            const QVariant data = QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(&w));
            const QString name = QString::fromLatin1(w.name);
            if (w.hand != handOffOnly) {
                primary.addItem(name, data);
            }
            if (!isTwoHanded(w.type) && w.hand != handPrimaryOnly) {
                off.addItem(name, data);
            }
        }
    }
}
BENCHMARK(BM_BaselineAddItem)->Arg(10000)->Unit(benchmark::kMillisecond);

// Construction, the opening (weapon file read, lists filled, defaults) and the
// window shown.
void BM_StartUpToShownWindow(benchmark::State& state) {
    SilentPrompter silent;
    ui::installPrompter(&silent);
    const BenchFolder folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ui::MainDialog window(QStringLiteral("/noprofile"));
        window.startUp();
        window.show();
        QApplication::processEvents();
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
    ui::installPrompter(nullptr);
}
BENCHMARK(BM_StartUpToShownWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    hiltmark::bench::FastestRuns reporter;
    const int status = runWindowBenchmarks(argc, argv, &reporter);
    const double startUp = reporter.milliseconds("BM_StartUpToShownWindow/100000");
    if (status == 0 && startUp >= 0) {
        std::printf("\nStart-up to a shown window with 100,000 weapons: %.1f ms, %.2f of the "
                    "150 ms target\n",
                    startUp, startUp / 150.0);
    }
    return status;
}
