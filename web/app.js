// The page: the main window, the finder, the career graph, the comparison
// with a log and the player's files. Every figure and every message comes
// from the core (core.js) as the command line gives it; this file only lays
// them out.
import { Core, CancelledError } from './core.js';
import { keepFile, forgetFile, keptFiles, loadSettings, saveSettings } from './storage.js';

const version = '1.85';
const $ = (id) => document.getElementById(id);

// The player's files by kind, with where the core finds them.
const fileKinds = [
  { kind: 'weapon', title: 'Weapon file', path: `/data/weapon.${version}.txt`, starter: `weapon.${version}.txt` },
  { kind: 'sources', title: "Weapons' sources file (zones and eras)", path: `/data/weapon.${version}.sources.txt`, starter: `weapon.${version}.sources.txt` },
  { kind: 'haste', title: 'Haste item file', path: `/data/haste.${version}.txt`, starter: `haste.${version}.txt` },
  { kind: 'profile', title: 'Profile', path: `/data/profile.${version}.pro` },
  { kind: 'inventory', title: 'Inventory file (/outputfile inventory)', path: '/data/inventory' },
];

const state = {
  files: new Map(), // path in the core -> bytes
  own: {}, // kind -> {name, bytes}
  starter: {}, // kind -> bytes
  settings: loadSettings(),
  last: {}, // the core's last answers, by view
};
window.hiltmarkLast = state.last;

const core = new Core(() => state.files);

function inventoryPath() {
  const own = state.own.inventory;
  return own ? `/data/inventory/${own.name.replace(/[\\/]/g, '_')}` : null;
}

// The chosen server's starter files, as the program installs them.
async function loadStarter() {
  const server = state.settings.server;
  const starters = await Promise.all(fileKinds.filter((k) => k.starter).map(async (k) => {
    const response = await fetch(`starter/${server}/${k.starter}`);
    if (!response.ok) throw new Error(`starter/${server}/${k.starter}: ${response.status}`);
    return [k.kind, new Uint8Array(await response.arrayBuffer())];
  }));
  state.starter = Object.fromEntries(starters);
}

function layFiles() {
  state.files = new Map();
  for (const { kind, path } of fileKinds) {
    const own = state.own[kind];
    if (kind === 'inventory') {
      if (own) state.files.set(inventoryPath(), own.bytes);
    } else if (own) {
      state.files.set(path, own.bytes);
    } else if (state.starter[kind]) {
      state.files.set(path, state.starter[kind]);
    }
  }
}

// The core's messages as the window gives them: without the command line's
// name, and naming the files as the player knows them, without the folders
// the page keeps them in for the core.
function plain(text) {
  return text.replace(/^hiltmark-cli [a-z]+: /gm, '').replace(/(^|[\s"(])\/(data|logs)\/(inventory\/)?/gm, '$1');
}

function status(text) {
  $('status').textContent = text;
}

// The character and the hands as the command line takes them.
function choiceArgs({ hands = true } = {}) {
  const args = ['--data-dir', '/data'];
  if (state.own.profile) args.push('--profile', fileKinds.find((k) => k.kind === 'profile').path);
  args.push('--class', $('class').value || 'Warrior');
  args.push('--level', String($('level').value || 1), '--str', String($('str').value || 1));
  const haste = $('haste').value.trim();
  args.push('--haste', haste === '' || haste === '-- None --' ? 'none' : haste);
  if (!$('restrict-class').checked) args.push('--any-class');
  if (!$('restrict-active').checked) args.push('--include-inactive');
  if (!$('restrict-unsuppressed').checked) args.push('--include-suppressed');
  if (hands) {
    const primary = $('primary').value.trim();
    const off = $('off').value.trim();
    args.push('--primary', primary === '' ? 'none' : primary);
    if (off !== '') args.push('--off', off);
  }
  return args;
}

function remember() {
  for (const id of ['class', 'level', 'str', 'haste', 'primary', 'off']) state.settings[id] = $(id).value;
  for (const id of ['restrict-class', 'restrict-active', 'restrict-unsuppressed']) state.settings[id] = $(id).checked;
  saveSettings(state.settings);
}

function restore() {
  for (const id of ['level', 'str', 'haste', 'primary', 'off']) {
    if (state.settings[id] !== undefined) $(id).value = state.settings[id];
  }
  for (const id of ['restrict-class', 'restrict-active', 'restrict-unsuppressed']) {
    if (state.settings[id] !== undefined) $(id).checked = state.settings[id];
  }
}

function fillList(list, names) {
  const options = names.map((name) => {
    const option = document.createElement('option');
    option.value = name;
    return option;
  });
  list.replaceChildren(...options);
}

// The selectors' lists for the character now chosen.
async function refreshLists() {
  const answer = await core.offered(choiceArgs({ hands: false }));
  const classSelect = $('class');
  if (classSelect.options.length === 0) {
    for (const name of answer.classes) classSelect.add(new Option(name, name));
    classSelect.value = state.settings.class ?? 'Warrior';
    const eraSelect = $('finder-form').elements.era;
    for (const name of answer.eras) eraSelect.add(new Option(name, name.toLowerCase()));
  }
  fillList($('primary-list'), answer.primary);
  fillList($('off-list'), answer.offHand);
  fillList($('haste-list'), answer.hastes);
  state.last.offered = answer;
}

// "  Label:   value" lines under their group headings.
function reportGroups(text) {
  const groups = {};
  let group = null;
  for (const line of text.split('\n')) {
    if (line === '') break;
    if (!line.startsWith(' ')) {
      group = groups[line] = [];
    } else if (group) {
      const match = /^\s+(.+?:)\s*(.*)$/.exec(line);
      if (match) group.push([match[1], match[2]]);
    }
  }
  return groups;
}

function fillReadout(dl, rows) {
  const items = [];
  for (const [label, value] of rows) {
    if (label === 'Name:') continue;
    const dt = document.createElement('dt');
    dt.textContent = label;
    const dd = document.createElement('dd');
    dd.textContent = value;
    items.push(dt, dd);
  }
  dl.replaceChildren(...items);
}

// One hand's breakdown from the "Why?" text: the sum, the terms as a table,
// the next-point table.
function breakdownTable(lines) {
  const box = document.createDocumentFragment();
  const title = document.createElement('h3');
  title.textContent = lines[0] ?? '';
  const sum = document.createElement('p');
  sum.textContent = lines[1] ?? '';
  box.append(title, sum);
  let table = null;
  let body = null;
  for (const line of lines.slice(2)) {
    const heading = !line.startsWith(' ');
    if (heading && line.endsWith(':')) {
      const caption = document.createElement('p');
      caption.textContent = line;
      box.append(caption);
      table = null;
      continue;
    }
    const cells = line.trim().split(/\s{2,}/);
    if (!table || heading) {
      table = document.createElement('table');
      table.className = 'figures';
      const head = table.createTHead().insertRow();
      for (const cell of cells) {
        const th = document.createElement('th');
        th.scope = 'col';
        th.textContent = cell;
        head.append(th);
      }
      body = table.createTBody();
      box.append(table);
      continue;
    }
    const row = body.insertRow();
    if (cells.length === 1) {
      const th = document.createElement('th');
      th.scope = 'rowgroup';
      th.colSpan = table.tHead.rows[0].cells.length;
      th.textContent = cells[0];
      row.append(th);
    } else {
      for (const cell of cells) row.insertCell().textContent = cell;
    }
  }
  return box;
}

let rateGeneration = 0;

async function rate() {
  const generation = ++rateGeneration;
  state.last.rating = true;
  remember();
  const args = choiceArgs();
  const [shown, figures] = await Promise.all([
    core.run(['rate', '--explain', ...args]),
    core.run(['rate', '--json', ...args]),
  ]);
  if (generation !== rateGeneration) return;
  state.last.rating = false;
  state.last.rated = (state.last.rated ?? 0) + 1;
  state.last.rateArgs = args;
  $('rating-messages').textContent = plain(shown.err);
  if (shown.code !== 0) {
    state.last.rate = null;
    for (const dl of document.querySelectorAll('.readout')) dl.replaceChildren();
    for (const id of ['dpm-primary', 'dpm-off', 'dpm-total']) $(id).textContent = '';
    return;
  }
  state.last.rate = JSON.parse(figures.out);
  const [report, ...hands] = shown.out.split('\n\n');
  const groups = reportGroups(report);
  fillReadout(document.querySelector('[data-hand="primary"].readout'), groups['Primary hand weapon'] ?? []);
  fillReadout(document.querySelector('[data-hand="offHand"].readout'), groups['Off hand weapon'] ?? []);
  const totals = Object.fromEntries(groups['Damage/minute rating'] ?? []);
  $('dpm-primary').textContent = totals['Primary hand:'] ?? '';
  $('dpm-off').textContent = totals['Off hand:'] ?? '';
  $('dpm-total').textContent = totals['Total:'] ?? '';
  for (const [index, hand] of ['primary', 'offHand'].entries()) {
    const text = hands[index] ?? '';
    $(`${hand}-why`).replaceChildren(breakdownTable(text.split('\n').filter((l) => l !== '')));
  }
  if (!$('career').hidden) career();
}

// Finder.
function finderArgs() {
  const form = $('finder-form');
  const data = new FormData(form);
  const args = ['find', '--json', ...choiceArgs({ hands: true })];
  const types = data.getAll('types');
  if (types.length > 0 && types.length < 6) args.push('--types', types.join(','));
  if (data.get('no-drop')) args.push('--eliminate-no-drop');
  if (data.get('non-magic')) args.push('--eliminate-non-magic');
  args.push(data.get('search'), String(data.get('threshold') || 0));
  args.push('--max-delay', String(data.get('max-delay') || 0));
  args.push('--min-delay', String(data.get('min-delay') || 0));
  args.push('--min-damage', String(data.get('min-damage') || 0));
  args.push('--sort', data.get('sort'));
  if (data.get('era')) args.push('--era', data.get('era'));
  if (data.get('owned')) {
    const path = inventoryPath();
    if (!path) return { error: 'Only weapons I own: choose an inventory file under Your files first.' };
    args.push('--inventory', path);
    if (data.get('owned-where') === 'bank') args.push('--also-bank');
  }
  return { args };
}

async function longWork(prefix, args, extraFiles) {
  $(`${prefix}-cancel`).disabled = false;
  $(`${prefix}-go`).disabled = true;
  $(`${prefix}-progress`).hidden = false;
  $(`${prefix}-messages`).textContent = '';
  try {
    return await core.runLong(args, () => status('Working...'), extraFiles);
  } catch (error) {
    if (error instanceof CancelledError) {
      $(`${prefix}-messages`).textContent = 'Cancelled.';
      return null;
    }
    throw error;
  } finally {
    $(`${prefix}-cancel`).disabled = true;
    $(`${prefix}-go`).disabled = false;
    $(`${prefix}-progress`).hidden = true;
    status('Ready.');
  }
}

async function find(event) {
  event.preventDefault();
  const { args, error } = finderArgs();
  if (error) {
    $('finder-messages').textContent = error;
    return;
  }
  const answer = await longWork('finder', args);
  if (!answer) return;
  if (answer.code !== 0) {
    $('finder-messages').textContent = plain(answer.err);
    return;
  }
  $('finder-messages').textContent = plain(answer.err);
  const found = JSON.parse(answer.out);
  state.last.find = found;
  state.last.findArgs = args;
  $('finder-results-title').textContent = found.label;
  const items = found.results.map((result) => {
    const li = document.createElement('li');
    li.textContent = result.line;
    return li;
  });
  $('finder-results').replaceChildren(...items);
  $('finder-save').disabled = found.results.length === 0;
}

// The results list as the finder's Save writes it (CR LF line ends).
async function saveFinderList() {
  const args = state.last.findArgs.filter((a) => a !== '--json');
  const answer = await core.run([...args, '--crlf']);
  download('finder.txt', new TextEncoder().encode(answer.out));
}

// Career graph.
function referenceLabel() {
  const names = [$('primary').value, $('off').value, $('haste').value]
    .map((n) => n.trim())
    .filter((n) => n !== '' && n !== '-- None --');
  return names.join(' + ');
}

async function career() {
  const args = choiceArgs().filter((a, i, all) => a !== '--level' && all[i - 1] !== '--level');
  const answer = await core.run(['career', ...args]);
  if (answer.code !== 0) {
    $('career-caption').textContent = plain(answer.err);
    $('career-graph').replaceChildren();
    $('career-table').tBodies[0].replaceChildren();
    state.last.careerSeries = null;
    return;
  }
  state.last.career = answer.out;
  const series = answer.out.trim().split('\n').slice(1).map((row) => Number(row.split(',')[1]));
  state.last.careerSeries = series;
  drawCareer(series);
}

function drawCareer(series) {
  const reference = $('suppress-reference').checked ? null : state.settings.reference;
  const svg = $('career-graph');
  const width = 640, height = 360, left = 56, bottom = 36, top = 16, right = 16;
  const all = [...series, ...(reference?.careerDpm ?? [])];
  const most = Math.max(1, ...all);
  const x = (level) => left + ((level - 1) / 59) * (width - left - right);
  const y = (dpm) => height - bottom - (dpm / most) * (height - top - bottom);
  const path = (values) => values.map((v, i) => `${i ? 'L' : 'M'}${x(i + 1).toFixed(1)},${y(v).toFixed(1)}`).join('');
  let marks = '';
  for (let i = 0; i <= 4; i++) {
    const dpm = Math.round((most * i) / 4);
    marks += `<line x1="${left}" x2="${width - right}" y1="${y(dpm)}" y2="${y(dpm)}" class="grid"/>`;
    marks += `<text x="${left - 6}" y="${y(dpm) + 4}" text-anchor="end">${dpm}</text>`;
  }
  for (const level of [1, 10, 20, 30, 40, 50, 60]) {
    marks += `<text x="${x(level)}" y="${height - bottom + 18}" text-anchor="middle">${level}</text>`;
  }
  svg.innerHTML = `${marks}<line x1="${left}" x2="${left}" y1="${top}" y2="${height - bottom}" class="axis"/>` +
    `<line x1="${left}" x2="${width - right}" y1="${height - bottom}" y2="${height - bottom}" class="axis"/>` +
    (reference ? `<path d="${path(reference.careerDpm)}" class="reference"/>` : '') +
    `<path d="${path(series)}" class="current"/>`;
  const now = referenceLabel() || 'the current weapons';
  $('career-caption').textContent = reference
    ? `Solid: ${now}. Dashed: reference, ${reference.label || 'no weapons'}.`
    : `Solid: ${now}.`;
  const rows = series.map((dpm, i) => {
    const row = document.createElement('tr');
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = String(i + 1);
    row.append(th);
    row.insertCell().textContent = String(dpm);
    row.insertCell().textContent = reference ? String(reference.careerDpm[i]) : '';
    return row;
  });
  $('career-table').tBodies[0].replaceChildren(...rows);
}

function setReference() {
  if (!state.last.careerSeries) return;
  state.settings.reference = {
    primary: $('primary').value.trim(),
    off: $('off').value.trim(),
    haste: $('haste').value.trim(),
    label: referenceLabel(),
    careerDpm: state.last.careerSeries,
  };
  saveSettings(state.settings);
  drawCareer(state.last.careerSeries);
}

// Comparison with a log, read here and given to the core's file system.
async function compare(event) {
  event.preventDefault();
  const file = $('compare-log').files[0];
  if (!file) {
    $('compare-messages').textContent = 'Choose a combat log first.';
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  // The core works in /logs, so that the log is named, and its lines wrap,
  // as the command line run beside the log would give them.
  const name = file.name.replace(/[\\/]/g, '_');
  const path = `/logs/${name}`;
  const args = [...choiceArgs(), '--name', $('compare-name').value, name.startsWith('-') ? `./${name}` : name];
  const extra = new Map([[path, bytes]]);
  const figures = await longWork('compare', ['compare', '--json', ...args], extra);
  if (!figures) return;
  if (figures.code !== 0) {
    $('compare-messages').textContent = plain(figures.err);
    $('compare-results').replaceChildren();
    return;
  }
  state.last.compare = JSON.parse(figures.out);
  // The report as the command line words it, for the page to show.
  const text = await core.runLong(['compare', ...args], null, extra);
  const pre = document.createElement('pre');
  pre.tabIndex = 0;
  pre.setAttribute('aria-label', 'The comparison');
  pre.textContent = plain(text.out);
  $('compare-messages').textContent = plain(figures.err);
  $('compare-results').replaceChildren(pre);
}

// Files.
function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function takeFile(kind, file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const entry = { name: file.name, bytes };
  state.own[kind] = entry;
  await keepFile(kind, entry);
  layFiles();
  if (kind === 'profile') await takeProfile();
  await filesChanged();
}

// A profile picked gives the form its character, as the window's Open does.
async function takeProfile() {
  const path = fileKinds.find((k) => k.kind === 'profile').path;
  const answer = await core.run(['rate', '--json', '--data-dir', '/data', '--profile', path, '--primary', 'none']);
  if (answer.code !== 0) {
    $('rating-messages').textContent = plain(answer.err);
    return;
  }
  const { profile } = JSON.parse(answer.out);
  $('class').value = profile.class;
  $('level').value = String(profile.level);
  $('str').value = String(profile.str);
  $('haste').value = profile.hasteItem || (profile.haste > 0 ? `${+(profile.haste * 100).toFixed(1)}%` : '-- None --');
  // The profile's reference takes the place of the page's, as the window's
  // Open does; a profile without one leaves none.
  const stored = await core.profileStored(path);
  if (stored.code === 0) {
    if (stored.reference) state.settings.reference = stored.reference;
    else delete state.settings.reference;
  }
  remember();
}

// The character now chosen, with the career reference, as a profile the
// desktop program opens.
async function downloadProfile() {
  const answer = await core.profileText(choiceArgs({ hands: false }), state.settings.reference ?? null);
  if (answer.code !== 0) {
    $('rating-messages').textContent = plain(answer.err);
    return;
  }
  state.last.profileText = answer.text;
  download(state.own.profile?.name ?? answer.name, answer.bytes);
}

async function filesChanged() {
  layFiles();
  renderFiles();
  await refreshLists();
  await rate();
}

function renderFiles() {
  const boxes = fileKinds.map(({ kind, title, starter }) => {
    const box = document.createElement('fieldset');
    box.className = 'file-kind';
    box.dataset.kind = kind;
    const legend = document.createElement('legend');
    legend.textContent = title;
    const own = state.own[kind];
    const now = document.createElement('p');
    now.className = 'file-now';
    now.textContent = own ? `Yours: ${own.name} (${own.bytes.length} bytes)` : starter ? 'The starter file' : 'None';
    const pick = document.createElement('label');
    pick.className = 'pick';
    pick.textContent = 'Choose or drop a file: ';
    const input = document.createElement('input');
    input.type = 'file';
    input.name = kind;
    input.addEventListener('change', () => input.files[0] && takeFile(kind, input.files[0]));
    pick.append(input);
    const buttons = document.createElement('div');
    buttons.className = 'actions';
    const bytes = own?.bytes ?? state.starter[kind];
    if (kind === 'profile') {
      const save = document.createElement('button');
      save.type = 'button';
      save.textContent = 'Download';
      save.setAttribute('aria-label', 'Download the character as a profile');
      save.addEventListener('click', () => counted(downloadProfile));
      buttons.append(save);
    } else if (bytes) {
      const save = document.createElement('button');
      save.type = 'button';
      save.textContent = 'Download';
      save.setAttribute('aria-label', `Download the ${title.toLowerCase()}`);
      save.addEventListener('click', () => download(own?.name ?? starter, bytes));
      buttons.append(save);
    }
    if (own) {
      const drop = document.createElement('button');
      drop.type = 'button';
      drop.textContent = starter ? 'Use the starter file' : 'Forget';
      drop.setAttribute('aria-label', `${drop.textContent}: ${title.toLowerCase()}`);
      drop.addEventListener('click', async () => {
        delete state.own[kind];
        await forgetFile(kind);
        await filesChanged();
      });
      buttons.append(drop);
    }
    box.append(legend, now, pick, buttons);
    box.addEventListener('dragover', (event) => {
      event.preventDefault();
      box.classList.add('dropping');
    });
    box.addEventListener('dragleave', () => box.classList.remove('dropping'));
    box.addEventListener('drop', (event) => {
      event.preventDefault();
      box.classList.remove('dropping');
      const file = event.dataTransfer.files[0];
      if (file) takeFile(kind, file);
    });
    return box;
  });
  const serverBox = document.createElement('fieldset');
  const legend = document.createElement('legend');
  legend.textContent = 'Server';
  const label = document.createElement('label');
  label.textContent = 'The starter files of: ';
  const select = document.createElement('select');
  select.id = 'server';
  for (const server of state.servers) {
    const option = new Option(server.fullName, server.name);
    option.title = server.summary;
    select.add(option);
  }
  select.value = state.settings.server;
  select.addEventListener('change', () => counted(async () => {
    state.settings.server = select.value;
    saveSettings(state.settings);
    await loadStarter();
    await filesChanged();
  }));
  label.append(select);
  serverBox.append(legend, label);
  $('file-kinds').replaceChildren(serverBox, ...boxes);
}

// Views.
function show(view) {
  for (const button of document.querySelectorAll('nav button')) {
    if (button.dataset.view === view) button.setAttribute('aria-current', 'page');
    else button.removeAttribute('aria-current');
  }
  for (const section of document.querySelectorAll('.view')) section.hidden = section.id !== view;
  if (view === 'career') career();
  history.replaceState(null, '', `#${view}`);
}

// Work on the figures that is waiting or running; the tests wait for none.
state.last.waiting = 0;
async function counted(work) {
  state.last.waiting++;
  try {
    await work();
  } finally {
    state.last.waiting--;
  }
}

function debounce(work, ms = 150) {
  let timer = 0;
  let scheduled = false;
  return () => {
    clearTimeout(timer);
    if (!scheduled) state.last.waiting++;
    scheduled = true;
    timer = setTimeout(() => {
      scheduled = false;
      state.last.waiting--;
      counted(work);
    }, ms);
  };
}

async function start() {
  const [kept, first] = await Promise.all([keptFiles().catch(() => ({})), core.offered([])]);
  state.own = kept;
  state.servers = first.servers;
  if (!state.servers.some((s) => s.name === state.settings.server)) state.settings.server = state.servers[0].name;
  await loadStarter();
  layFiles();
  renderFiles();
  restore();
  await refreshLists();
  await rate();
  // From the start of the page's navigation to its first figures shown.
  state.last.firstFigureMs = performance.now();
  status('Ready.');

  const rateSoon = debounce(rate);
  for (const id of ['level', 'str', 'haste', 'primary', 'off']) $(id).addEventListener('input', rateSoon);
  for (const id of ['class', 'restrict-class', 'restrict-active', 'restrict-unsuppressed']) {
    $(id).addEventListener('change', () => counted(async () => {
      remember();
      await refreshLists();
      await rate();
    }));
  }
  $('swap').addEventListener('click', () => {
    [$('primary').value, $('off').value] = [$('off').value, $('primary').value];
    rate();
  });
  for (const button of document.querySelectorAll('.why')) {
    button.addEventListener('click', () => {
      const box = $(`${button.dataset.hand}-why`);
      box.hidden = !box.hidden;
      button.setAttribute('aria-expanded', String(!box.hidden));
    });
  }
  for (const button of document.querySelectorAll('nav button')) {
    button.addEventListener('click', () => show(button.dataset.view));
  }
  $('finder-form').addEventListener('submit', find);
  $('finder-cancel').addEventListener('click', () => core.cancel());
  $('finder-save').addEventListener('click', saveFinderList);
  $('set-reference').addEventListener('click', setReference);
  $('suppress-reference').addEventListener('change', () => state.last.careerSeries && drawCareer(state.last.careerSeries));
  $('compare-form').addEventListener('submit', compare);
  $('compare-cancel').addEventListener('click', () => core.cancel());
  // The desktop's shortcut letters, with Alt.
  const keys = { i: 'finder', p: 'career' };
  document.addEventListener('keydown', (event) => {
    if (!event.altKey) return;
    const key = event.key.toLowerCase();
    if (keys[key]) { event.preventDefault(); show(keys[key]); }
    else if (key === 'a') { event.preventDefault(); $('swap').click(); }
    else if (key === 'g' && !$('finder').hidden) { event.preventDefault(); $('finder-go').click(); }
    else if (key === 'c' && !$('compare').hidden) { event.preventDefault(); $('compare-go').click(); }
  });
  const view = location.hash.slice(1);
  if (['finder', 'career', 'compare', 'files'].includes(view)) show(view);
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
}

start().catch((error) => status(`The page could not start: ${error.message}`));
