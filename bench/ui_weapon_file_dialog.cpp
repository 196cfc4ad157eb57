// Opening the Weapon File dialog on a large weapon list in name order, in
// reverse order and shuffled. Filling a list box with the same names in one
// call runs beside them as the baseline: the least any opening can cost.
#include "data/weapon_list.h"
#include "ui/weapon_file_dialog.h"
#include "ui_bench_main.h"

#include <QApplication>
#include <QListWidget>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace hiltmark;

enum Order { NameOrder, Reverse, Shuffled };

std::vector<std::string> names(int n, Order order) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(n));
    char name[32];
    for (int i = 0; i < n; ++i) {
        // Mixed case, so the comparison that ignores it does real work.
        std::snprintf(name, sizeof name, i % 2 == 0 ? "Bench Weapon %06d" : "bench weapon %06d", i);
        out.emplace_back(name);
    }
    if (order == Reverse) {
        std::reverse(out.begin(), out.end());
    } else if (order == Shuffled) {
        std::mt19937 random(1185);
        std::shuffle(out.begin(), out.end(), random);
    }
    return out;
}

void fillWeaponList(int n, Order order) {
    WeaponList& list = weaponList();
    list.clear();
    list.reserve(static_cast<std::size_t>(n));
    for (std::string& name : names(n, order)) {
        auto w = std::make_unique<Weapon>();
        w->name = std::move(name);
        w->type = WeaponType::OneHandSlash;
        w->damage = 10;
        w->delay = 30;
        w->usableBy = 0x3fff;
        list.append(std::move(w));
    }
}

void BM_OpenWeaponFileDialog(benchmark::State& state) {
    const auto order = static_cast<Order>(state.range(1));
    fillWeaponList(static_cast<int>(state.range(0)), order);
    const CalcSettings settings;
    for (auto _ : state) {
        ui::WeaponFileDialog dialog(settings);
        benchmark::DoNotOptimize(&dialog);
    }
    state.SetLabel(order == NameOrder ? "name order" : order == Reverse ? "reverse" : "shuffled");
    weaponList().clear();
}
BENCHMARK(BM_OpenWeaponFileDialog)
    ->ArgsProduct({{10000}, {NameOrder, Reverse, Shuffled}})
    ->Args({20000, Reverse})
    ->Unit(benchmark::kMillisecond);

void BM_BaselineListBoxFill(benchmark::State& state) {
    QStringList shown;
    for (const std::string& name : names(static_cast<int>(state.range(0)), NameOrder)) {
        shown.append(QString::fromLatin1(name));
    }
    for (auto _ : state) {
        QListWidget list;
        list.addItems(shown);
        benchmark::DoNotOptimize(&list);
    }
}
BENCHMARK(BM_BaselineListBoxFill)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWindowBenchmarks(argc, argv);
}
