// The page's speed in headless Chromium, beside the native figures of the
// same calls: the rating of both hands and the both-hands search over the
// starter file (bench.html, against bench/cli_calls.cpp's benchmark when it
// is built), and the time from opening the page to its first figures.
// Usage: node web/test/bench.mjs   (scripts/test-web.sh bench builds and runs it)
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { sourceDir, startBrowser } from './browser.mjs';

const nativeBench = process.env.HILTMARK_NATIVE_BENCH ?? join(sourceDir, 'build/bench/bench/hiltmark_bench_cli_calls');

const session = await startBrowser();
try {
  const page = await session.browser.newPage();
  await page.goto(`${session.url}bench.html`);
  await page.waitForFunction(() => window.benchResult, { timeout: 120000 });
  const inPage = await page.evaluate(() => window.benchResult);
  await page.close();

  const loads = [];
  for (let i = 0; i < 5; i++) {
    const view = await session.browser.newPage();
    await view.goto(session.url);
    await view.waitForFunction(() => window.hiltmarkLast?.firstFigureMs, { timeout: 20000 });
    loads.push(await view.evaluate(() => window.hiltmarkLast.firstFigureMs));
    await view.close();
  }

  let native = {};
  if (existsSync(nativeBench)) {
    const report = JSON.parse(execFileSync(nativeBench, ['--benchmark_format=json'], { encoding: 'utf8' }));
    for (const b of report.benchmarks) native[b.name.replace(/^BM_/, '').replace(/^./, (c) => c.toLowerCase())] = b.real_time;
  }
  for (const [name, ms] of Object.entries(inPage)) {
    const mine = native[name];
    console.log(`${name}: page ${ms.toFixed(3)} ms` +
      (mine ? `, native ${mine.toFixed(3)} ms, ${(ms / mine).toFixed(2)} times native` : ' (native benchmark not built: scripts/bench.sh cli_calls)'));
  }
  loads.sort((a, b) => a - b);
  console.log(`page load to first figures: ${loads.map((t) => t.toFixed(0)).join(', ')} ms (median ${loads[2].toFixed(0)})`);
} finally {
  await session.close();
}
