// The page in headless Chromium: its figures against the native command
// line's, the typing of a weapon's name, the player's files kept over a
// reload, a phone's width and the keyboard. A screenshot of each view is
// kept in build/wasm/web-test.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { artefactDir, choose, downloadOf, native, openPage, sharedData, sourceDir, starterDir, startBrowser } from './browser.mjs';

let session;
before(async () => {
  mkdirSync(artefactDir, { recursive: true });
  session = await startBrowser();
});
after(async () => session?.close());

const last = (page, key) => page.evaluate((k) => window.hiltmarkLast[k], key);

describe('the figures equal the command line', () => {
  let page;
  before(async () => { page = await openPage(session.browser, session.url); });
  after(async () => page?.close());

  const rateCases = [
    { name: 'two one-handers', class: 'Warrior', level: '50', str: '110', haste: '-- None --', primary: 'Fine Steel Long Sword', off: 'Fine Steel Short Sword' },
    { name: 'a two-hander with haste', class: 'Shadow Knight', level: '60', str: '150', haste: '30%', primary: 'Fine Steel Two Handed Sword', off: '' },
    { name: 'a monk with fists', class: 'Monk', level: '35', str: '120', haste: '-- None --', primary: 'Fist', off: 'Fist' },
    { name: 'a rogue low in level', class: 'Rogue', level: '5', str: '90', haste: '-- None --', primary: 'Fine Steel Dagger', off: 'Fine Steel Rapier' },
  ];
  for (const c of rateCases) {
    test(`rate: ${c.name}`, async () => {
      await choose(page, c);
      const args = await last(page, 'rateArgs');
      assert.ok(args.includes(c.primary), 'the typed weapon is rated');
      const expected = native(['rate', '--json', ...args]);
      assert.equal(expected.code, 0, expected.err);
      assert.deepEqual(await last(page, 'rate'), JSON.parse(expected.out));
      // What the page shows is the text the command line prints.
      const text = native(['rate', '--explain', ...args]).out;
      const total = /^ {2}Total: +(.+)$/m.exec(text)[1];
      assert.equal(await page.$eval('#dpm-total', (e) => e.textContent), total);
      // "Why?": each hand's breakdown is the command line's, term by term.
      await page.click('.why[data-hand="primary"]');
      const shown = await page.$eval('#primary-why', (e) => e.innerText);
      const primaryPart = text.split('\n\n')[1];
      for (const line of primaryPart.split('\n').filter((l) => l.trim())) {
        const cells = line.trim().split(/\s{2,}/);
        for (const cell of cells) assert.ok(shown.includes(cell), `"Why?" shows ${cell}`);
      }
      if (c === rateCases[0]) await page.screenshot({ path: join(artefactDir, 'why.png'), fullPage: true });
      await page.click('.why[data-hand="primary"]');
    });
  }

  test('a name matching nothing gives the command line\'s message', async () => {
    await choose(page, { class: 'Warrior', primary: 'Qzxv Glaive', off: '' });
    const args = await last(page, 'rateArgs');
    const expected = native(['rate', '--json', ...args]);
    assert.equal(expected.code, 2);
    // The page names the file without the folder it keeps it in, as the window does.
    assert.equal(await page.$eval('#rating-messages', (e) => e.textContent), expected.err.replace(`"${starterDir}/`, '"').replace('hiltmark-cli rate: ', ''));
  });

  const findCases = [
    { name: 'one hand, by rating', search: '--primary-at-least', threshold: '300', era: '' },
    { name: 'both hands in Kunark', search: '--both-hands-at-least', threshold: '520', era: 'kunark' },
    { name: 'both hands, by name, in Velious', search: '--both-hands-at-least', threshold: '500', era: 'velious', sort: 'alpha' },
    { name: 'only weapons I own, bank too', search: '--primary-at-least', threshold: '0', era: '', where: 'bank', owned: ['Fine Steel Long Sword', 'Fine Steel Short Sword', 'Fine Steel Two Handed Sword'] },
  ];
  // What a character carries, as /outputfile inventory writes it.
  const inventory = join(artefactDir, 'Bob-Inventory.txt');
  before(async () => {
    writeFileSync(inventory, 'Location\tName\tID\tCount\tSlots\r\n' +
      'Primary\tFine Steel Long Sword\t5350\t1\t0\r\n' +
      'Secondary\tFine Steel Short Sword\t5352\t1\t0\r\n' +
      'General1\tCloth Cap\t1001\t1\t0\r\n' +
      'Bank1\tFine Steel Two Handed Sword\t5351\t1\t0\r\n');
    await page.click('nav button[data-view="files"]');
    const before = await last(page, 'rated');
    await (await page.$('input[type="file"][name="inventory"]')).uploadFile(inventory);
    await page.waitForFunction((n) => window.hiltmarkLast.rated > n && window.hiltmarkLast.waiting === 0, {}, before);
    await page.click('nav button[data-view="rating"]');
  });
  for (const c of findCases) {
    test(`find: ${c.name}`, async () => {
      await choose(page, { class: 'Warrior', level: '50', str: '110', haste: '-- None --', primary: 'none', off: '' });
      await page.click('nav button[data-view="finder"]');
      await page.evaluate((c) => {
        const form = document.getElementById('finder-form');
        form.querySelector(`input[name="search"][value="${c.search}"]`).checked = true;
        form.querySelector(`input[name="sort"][value="${c.sort ?? 'rating'}"]`).checked = true;
        form.elements.threshold.value = c.threshold;
        form.elements.era.value = c.era;
        form.elements.owned.checked = Boolean(c.owned);
        form.querySelector(`input[name="owned-where"][value="${c.where ?? 'worn'}"]`).checked = true;
        window.hiltmarkLast.find = null;
      }, c);
      await page.click('#finder-go');
      await page.waitForFunction(() => window.hiltmarkLast.find, { timeout: 30000 });
      const args = await last(page, 'findArgs');
      const expected = native(args, { '/data/inventory/Bob-Inventory.txt': inventory });
      assert.equal(expected.code, 0, expected.err);
      const found = await last(page, 'find');
      const want = JSON.parse(expected.out);
      // The inventory is named by the page's own path for it.
      if (c.owned) want.inventory = '/data/inventory/Bob-Inventory.txt';
      assert.deepEqual(found, want);
      assert.ok(found.results.length > 0, 'the search finds something');
      if (c.era) {
        const withoutEra = args.filter((a, i) => a !== '--era' && args[i - 1] !== '--era');
        assert.ok(found.results.length < JSON.parse(native(withoutEra).out).results.length, 'the era leaves weapons out');
      }
      if (c.owned) {
        assert.deepEqual(found.results.map((r) => r.name).sort(), c.owned.sort());
      }
      const lines = await page.$$eval('#finder-results li', (items) => items.map((i) => i.textContent));
      assert.deepEqual(lines, found.results.map((r) => r.line));
      await page.screenshot({ path: join(artefactDir, `finder-${c.owned ? 'owned' : c.search.slice(2, 6)}.png`) });
    });
  }

  test('Cancel ends a search at once, and the next one runs', async () => {
    await page.click('nav button[data-view="finder"]');
    await page.evaluate(() => { window.hiltmarkLast.find = null; });
    // The search's worker is still loading its module when Cancel comes.
    await page.evaluate(() => {
      document.getElementById('finder-go').click();
      document.getElementById('finder-cancel').click();
    });
    await page.waitForFunction(() => document.getElementById('finder-messages').textContent === 'Cancelled.');
    assert.equal(await page.$eval('#finder-go', (b) => b.disabled), false);
    assert.equal(await last(page, 'find'), null);
    await page.click('#finder-go');
    await page.waitForFunction(() => window.hiltmarkLast.find, { timeout: 30000 });
  });

  test('career, and a stored reference drawn beside it', async () => {
    await page.click('nav button[data-view="rating"]');
    await choose(page, { class: 'Paladin', level: '40', str: '130', haste: '-- None --', primary: 'Fine Steel Long Sword', off: '' });
    await page.click('nav button[data-view="career"]');
    await page.waitForFunction(() => window.hiltmarkLast.career);
    await page.click('#set-reference');
    await page.click('nav button[data-view="rating"]');
    await choose(page, { primary: 'Fine Steel Two Handed Sword' });
    await page.evaluate(() => { window.hiltmarkLast.career = null; });
    await page.click('nav button[data-view="career"]');
    await page.waitForFunction(() => window.hiltmarkLast.career);
    const args = (await last(page, 'rateArgs')).filter((a, i, all) => a !== '--level' && all[i - 1] !== '--level');
    const expected = native(['career', ...args]);
    assert.equal(await last(page, 'career'), expected.out);
    const rows = await page.$$eval('#career-table tbody tr', (rs) => rs.map((r) => [...r.cells].map((c) => c.textContent)));
    const csv = expected.out.trim().split('\n').slice(1).map((l) => l.split(','));
    assert.deepEqual(rows.map((r) => r.slice(0, 2)), csv);
    assert.ok(rows.every((r) => r[2] !== ''), 'the reference is in the table');
    assert.ok(await page.$('#career-graph path.reference'));
    await page.screenshot({ path: join(artefactDir, 'career.png'), fullPage: true });
  });

  const shadowKnightLog = join(sharedData, 'logs/p99_2022-12-19_velious_sk_fight.txt');
  test('compare on the shared Shadow Knight log', { skip: !existsSync(shadowKnightLog) && 'the shared logs are absent' }, async () => {
    await page.click('nav button[data-view="rating"]');
    await choose(page, { class: 'Shadow Knight', level: '60', str: '150', haste: '-- None --', primary: 'Fine Steel Two Handed Sword', off: '' });
    await page.click('nav button[data-view="compare"]');
    const input = await page.$('#compare-log');
    await input.uploadFile(shadowKnightLog);
    await page.type('#compare-name', 'You');
    await page.click('#compare-go');
    await page.waitForSelector('#compare-results pre', { timeout: 30000 });
    const args = await last(page, 'rateArgs');
    const logPath = '/logs/p99_2022-12-19_velious_sk_fight.txt';
    const paths = { [logPath]: shadowKnightLog };
    const expected = native(['compare', '--json', ...args, '--name', 'You', logPath], paths);
    assert.equal(expected.code, 0, expected.err);
    const figures = JSON.parse(expected.out);
    const shown = await last(page, 'compare');
    // The log's path is the page's own; every figure is the command line's.
    assert.deepEqual({ ...shown, log: undefined }, { ...figures, log: undefined });
    // The page names the log by its own name, as the player chose it: the
    // command line is given the same name, from the log's folder, so that
    // its lines wrap where the page's do.
    const logName = basename(shadowKnightLog);
    const text = native(['compare', ...args, '--name', 'You', logName], {}, dirname(shadowKnightLog)).out;
    assert.equal(await page.$eval('#compare-results pre', (e) => e.textContent), text);
    await page.screenshot({ path: join(artefactDir, 'compare.png'), fullPage: true });
  });
});

test('typing a weapon\'s name offers and rates the starter weapons', async () => {
  const page = await openPage(session.browser, session.url);
  try {
    const names = await page.$$eval('#primary-list option', (os) => os.map((o) => o.value));
    const starter = readFileSync(join(starterDir, 'weapon.1.85.txt'), 'latin1');
    assert.ok(names.length > 100 && names.every((n) => starter.includes(n)), 'the selector offers the starter weapons');
    await page.click('#primary', { clickCount: 3 });
    await page.keyboard.press('Backspace');
    const before = await last(page, 'rated');
    await page.keyboard.type('Fine Steel Long Sword');
    await page.waitForFunction((n) => window.hiltmarkLast.rated > n && window.hiltmarkLast.waiting === 0, {}, before);
    const rated = await last(page, 'rate');
    assert.equal(rated.primary.name, 'Fine Steel Long Sword');
    assert.ok(rated.primary.dpm > 0);
    await page.screenshot({ path: join(artefactDir, 'rating.png'), fullPage: true });
  } finally {
    await page.close();
  }
});

test('a weapon file picked is kept and there again after a reload', async () => {
  const starter = readFileSync(join(starterDir, 'weapon.1.85.txt'), 'latin1');
  const record = starter.split('\r\n').find((l) => l.startsWith('Fine Steel Long Sword|'));
  const own = `${record.replace('Fine Steel Long Sword', 'Practice Blade of the Page')}\r\n${record}\r\n`;
  const fixture = join(artefactDir, 'weapon.1.85.txt');
  writeFileSync(fixture, own, 'latin1');
  const page = await openPage(session.browser, session.url);
  try {
    await page.click('nav button[data-view="files"]');
    const input = await page.$('input[type="file"][name="weapon"]');
    const before = await last(page, 'rated');
    await input.uploadFile(fixture);
    await page.waitForFunction((n) => window.hiltmarkLast.rated > n, {}, before);
    await page.screenshot({ path: join(artefactDir, 'files.png'), fullPage: true });
    await page.reload();
    await page.waitForFunction(() => window.hiltmarkLast?.rated > 0);
    const names = await page.$$eval('#primary-list option', (os) => os.map((o) => o.value));
    assert.deepEqual(names, ['Practice Blade of the Page', 'Fine Steel Long Sword']);
    assert.match(await page.$eval('[data-kind="weapon"] .file-now', (e) => e.textContent), /Yours: weapon\.1\.85\.txt/);
    await choose(page, { class: 'Warrior', primary: 'Practice Blade of the Page', off: '' });
    const args = await last(page, 'rateArgs');
    assert.deepEqual(await last(page, 'rate'), JSON.parse(native(['rate', '--json', ...args, '--weapon-file', fixture]).out));
    // Back to the starter file for the tests after this one.
    await page.click('nav button[data-view="files"]');
    await page.click('[data-kind="weapon"] button:last-child');
    await page.waitForFunction(() => document.querySelectorAll('#primary-list option').length > 2);
  } finally {
    await page.close();
  }
});

test('at a phone\'s width, by keyboard alone', async () => {
  const page = await openPage(session.browser, session.url, { width: 390, height: 844, isMobile: true, hasTouch: true });
  try {
    await choose(page, { class: 'Warrior', level: '50', str: '110', haste: '-- None --', primary: 'Fine Steel Long Sword', off: 'Fine Steel Short Sword' });
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `nothing sticks out sideways (${overflow}px)`);
    // Every control has a name a screen reader reads.
    const unnamed = await page.$$eval('input, select, button', (controls) => controls
      .filter((c) => c.type !== 'hidden' && !(c.labels?.length || c.getAttribute('aria-label') || c.textContent.trim()))
      .map((c) => c.id || c.name || c.outerHTML.slice(0, 60)));
    assert.deepEqual(unnamed, []);
    // Tab to the finder's button and open it with the keyboard.
    await page.focus('nav button[data-view="rating"]');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.view), 'finder');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#finder', (e) => e.hidden), false);
    await page.keyboard.down('Alt');
    await page.keyboard.press('p');
    await page.keyboard.up('Alt');
    assert.equal(await page.$eval('#career', (e) => e.hidden), false);
    await page.screenshot({ path: join(artefactDir, 'phone-career.png'), fullPage: true });
    await page.click('nav button[data-view="rating"]');
    await page.screenshot({ path: join(artefactDir, 'phone-rating.png'), fullPage: true });
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('a profile picked gives the form its character and the rating its options', async () => {
  const profile = join(sourceDir, 'fuzz/corpus/profile_file/sample.pro');
  const page = await openPage(session.browser, session.url);
  try {
    await page.click('nav button[data-view="files"]');
    const before = await last(page, 'rated');
    await (await page.$('input[type="file"][name="profile"]')).uploadFile(profile);
    await page.waitForFunction((n) => window.hiltmarkLast.rated > n && window.hiltmarkLast.waiting === 0, {}, before);
    const form = await page.evaluate(() => ['class', 'level', 'str', 'haste'].map((id) => document.getElementById(id).value));
    assert.deepEqual(form, ['Rogue', '47', '210', 'Flowing Black Silk Sash']);
    await page.click('nav button[data-view="rating"]');
    await choose(page, { primary: 'Fine Steel Dagger', off: 'Fine Steel Rapier' });
    const args = await last(page, 'rateArgs');
    const expected = native(['rate', '--json', ...args], { '/data/profile.1.85.pro': profile });
    assert.equal(expected.code, 0, expected.err);
    assert.deepEqual(await last(page, 'rate'), JSON.parse(expected.out));
    // The profile's hit chance counts: without it the figures differ.
    const withoutProfile = args.filter((a, i) => a !== '--profile' && args[i - 1] !== '--profile');
    assert.notEqual(JSON.parse(native(['rate', '--json', ...withoutProfile]).out).total, (await last(page, 'rate')).total);
    await page.click('nav button[data-view="files"]');
    await page.click('[data-kind="profile"] button:last-child');
    await page.waitForFunction(() => document.querySelector('[data-kind="profile"] .file-now').textContent === 'None');
  } finally {
    await page.close();
  }
});

test('a profile\'s stored reference is the one the career graph draws', async () => {
  const profile = join(sourceDir, 'fuzz/corpus/profile_file/sample.pro');
  const lines = readFileSync(profile, 'latin1').split('\r\n');
  const page = await openPage(session.browser, session.url);
  try {
    // A reference of the page's own first, which the profile's replaces.
    await page.evaluate(() => localStorage.setItem('hiltmark.settings', JSON.stringify({
      ...JSON.parse(localStorage.getItem('hiltmark.settings') ?? '{}'),
      reference: { label: 'the page\'s own', careerDpm: Array(60).fill(7) },
    })));
    await page.reload();
    await page.waitForFunction(() => window.hiltmarkLast?.rated > 0);
    await page.click('nav button[data-view="files"]');
    const before = await last(page, 'rated');
    await (await page.$('input[type="file"][name="profile"]')).uploadFile(profile);
    await page.waitForFunction((n) => window.hiltmarkLast.rated > n && window.hiltmarkLast.waiting === 0, {}, before);
    await page.click('nav button[data-view="career"]');
    await page.waitForFunction(() => window.hiltmarkLast.careerSeries);
    const reference = await page.$$eval('#career-table tbody tr', (rs) => rs.map((r) => r.cells[2].textContent));
    assert.deepEqual(reference, lines.slice(30, 90));
    assert.ok((await page.$eval('#career-caption', (e) => e.textContent)).endsWith(`Dashed: reference, ${lines[29]}.`));
    assert.ok(await page.$('#career-graph path.reference'));
    // Kept for the next visit, as a reference set in the page is.
    await page.reload();
    await page.waitForFunction(() => window.hiltmarkLast?.rated > 0);
    assert.equal((await page.evaluate(() => JSON.parse(localStorage.getItem('hiltmark.settings')).reference)).label, lines[29]);
    await page.click('nav button[data-view="files"]');
    await page.click('[data-kind="profile"] button:last-child');
    await page.waitForFunction(() => document.querySelector('[data-kind="profile"] .file-now').textContent === 'None');
  } finally {
    await page.close();
  }
});

describe('the character downloads as a profile the command line reads alike', () => {
  const sample = join(sourceDir, 'fuzz/corpus/profile_file/sample.pro');
  const cases = [
    { name: 'typed, with a haste item', choices: { class: 'Monk', level: '45', str: '160', haste: 'Flowing Black Silk Sash', primary: 'Fist', off: 'Fist' } },
    { name: 'typed, with haste as a percentage', choices: { class: 'Shadow Knight', level: '58', str: '175', haste: '21%', primary: 'Fine Steel Two Handed Sword', off: '' } },
    // The picked profile's settings, skills and reference go out again; the
    // level and haste are the form's.
    { name: 'a picked profile, its level and haste changed', profile: sample, choices: { level: '52', haste: '-- None --', primary: 'Fine Steel Dagger', off: 'Fine Steel Rapier' } },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const page = await openPage(session.browser, session.url);
      try {
        await page.click('nav button[data-view="files"]');
        if (c.profile) {
          const before = await last(page, 'rated');
          await (await page.$('input[type="file"][name="profile"]')).uploadFile(c.profile);
          await page.waitForFunction((n) => window.hiltmarkLast.rated > n && window.hiltmarkLast.waiting === 0, {}, before);
        }
        await choose(page, c.choices);
        const file = await downloadOf(page, '[data-kind="profile"] button', join(artefactDir, 'download'));
        const { primary, off } = c.choices;
        const args = ['rate', '--json', '--data-dir', '/data', '--profile', file, '--primary', primary];
        if (off) args.push('--off', off);
        const expected = native(args);
        assert.equal(expected.code, 0, expected.err);
        assert.deepEqual(JSON.parse(expected.out), await last(page, 'rate'));
        const written = readFileSync(file, 'latin1').split('\r\n');
        assert.equal(written.length, 91, 'ninety lines, each ended by CR LF');
        if (c.profile) {
          const picked = readFileSync(c.profile, 'latin1').split('\r\n');
          assert.deepEqual(written.slice(3, 13), picked.slice(3, 13), 'the stored settings');
          assert.deepEqual(written.slice(15, 90), picked.slice(15, 90), 'the skills and the reference');
        }
        if (c.profile) {
          await page.click('[data-kind="profile"] button:last-child');
          await page.waitForFunction(() => document.querySelector('[data-kind="profile"] .file-now').textContent === 'None');
        }
      } finally {
        await page.close();
      }
    });
  }
});

test('another server\'s starter files, chosen under Your files', async () => {
  const page = await openPage(session.browser, session.url);
  try {
    await page.click('nav button[data-view="files"]');
    const before = await last(page, 'rated');
    await page.select('#server', 'quarm');
    await page.waitForFunction((n) => window.hiltmarkLast.rated > n && window.hiltmarkLast.waiting === 0, {}, before);
    await page.click('nav button[data-view="rating"]');
    await choose(page, { class: 'Warrior', level: '60', str: '150', haste: '-- None --', primary: 'Fine Steel Long Sword', off: '' });
    const args = await last(page, 'rateArgs');
    const quarm = join(starterDir, '../quarm');
    const names = await page.$$eval('#primary-list option', (os) => os.map((o) => o.value));
    assert.ok(names.length > 100);
    assert.deepEqual(await last(page, 'rate'), JSON.parse(native(['rate', '--json', ...args], { '/data': quarm }).out));
    assert.deepEqual(
      JSON.parse(native(['find', '--json', ...args, '--primary-at-least', '0'], { '/data': quarm }).out).results.map((r) => r.name).sort(),
      [...names].sort().filter((n) => n !== 'Fist'),
      'the selector offers the weapons of that server');
    await page.click('nav button[data-view="files"]');
    await page.select('#server', 'takp');
    await page.waitForFunction(() => window.hiltmarkLast.waiting === 0);
  } finally {
    await page.close();
  }
});

// Last, as it ends the server.
test('once loaded, the page works offline', async () => {
  const page = await openPage(session.browser, session.url);
  try {
    await page.evaluate(() => navigator.serviceWorker.ready);
    // A load under the service worker keeps every file of the page.
    await page.reload();
    await page.waitForFunction(() => window.hiltmarkLast?.rated > 0 && navigator.serviceWorker.controller);
    await session.stopServer();
    await page.reload();
    await page.waitForFunction(() => window.hiltmarkLast?.rated > 0, { timeout: 20000 });
    assert.equal(await page.$eval('#status', (e) => e.textContent), 'Ready.');
    assert.ok(await page.$$eval('#primary-list option', (os) => os.length) > 100, 'the module read the starter file');
  } finally {
    await page.close();
  }
});
