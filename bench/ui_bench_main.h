#pragma once

// The main of a benchmark of windows: the application starts offscreen unless
// a platform is named, and numbers print in the C locale as in the program.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <clocale>

// Runs with the reporter given, or the console's own.
inline int runWindowBenchmarks(int argc, char** argv,
                               benchmark::BenchmarkReporter* reporter = nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return 0;
}
