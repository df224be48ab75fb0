// The shop-floor page: sign in, file a nonconformity report with photos, and
// keep it on the phone until the server has it. One more client of the
// server's documented routes; the page is served at {base}/m/.
import { draftStore, queueStore } from "./store.js";
import { checkReport, minimumLength, BUILT_IN, STATE_NAMES, PHOTO_MAX_BYTES, PHOTO_MAX_COUNT } from "./rules.js";

const BASE = location.pathname.replace(/\/m\/[^/]*$/, "");
const $ = (id) => document.getElementById(id);

// The session lives in this page only: never in storage, never in the queue.
let session = null;
let lists = { persons: [], raised: [], applies: [], sections: [] };
let draft = emptyDraft();
let retryTimer = null;
let retryDelayMs = 2000;
let flushing = null;

function emptyDraft() {
  return {
    key: crypto.randomUUID(), persons: [], raisedTo: "", appliesTo: "", section: "", area: "",
    title: "", findingType: BUILT_IN.findingTypes[0], description: "", standardClause: "",
    root: "Xeyir", photos: [], touched: {},
  };
}

function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return { shown: `${two(d.getDate())}.${two(d.getMonth() + 1)}.${d.getFullYear()}`,
    iso: `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}` };
}

async function api(path, options = {}) {
  const headers = new Headers(options.headers || {});
  if (session) headers.set("Authorization", `Bearer ${session.token}`);
  headers.set("Accept", "application/json");
  return fetch(`${BASE}/${path}`, { ...options, headers, cache: "no-store", credentials: "omit", redirect: "error" });
}

async function json(response) {
  try { return await response.json(); } catch { return null; }
}

function el(tag, attrs = {}, ...children) {
  const node = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (k === "on") for (const [ev, fn] of Object.entries(v)) node.addEventListener(ev, fn);
    else if (v !== undefined && v !== null) node.setAttribute(k, v);
  }
  for (const c of children) node.append(c);
  return node;
}

// --- sign-in -----------------------------------------------------------------

function showSignIn(message) {
  $("signin").hidden = false;
  $("report").hidden = true;
  $("logout").hidden = true;
  $("signin-message").textContent = message || "";
  $("password").value = "";
  ($("mail").value ? $("password") : $("mail")).focus();
}

async function signIn(event) {
  event.preventDefault();
  const mail = $("mail").value;
  const password = $("password").value;
  if (!mail || !password) { $("signin-message").textContent = "E-poçt və şifrəni yazın"; return; }
  const button = $("signin-button");
  button.disabled = true;
  $("signin-message").textContent = "Giriş yoxlanılır…";
  try {
    const response = await api("auth/login", {
      method: "POST",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
      body: new URLSearchParams({ mail, password }),
    });
    const body = await json(response);
    if (response.ok && body && body.token) {
      session = { token: body.token, mail: body.mail || mail, name: body.name || body.mail || mail, status: body.status };
      $("password").value = "";
      await enterForm();
    } else if (response.status === 401) {
      showSignIn("E-poçt və ya şifrə yanlışdır");
    } else {
      showSignIn((body && body.error) || "Əlaqə qurulmadı");
    }
  } catch {
    showSignIn("Əlaqə qurulmadı");
  } finally {
    button.disabled = false;
  }
}

async function signOut() {
  try { await api("auth/logout", { method: "POST" }); } catch { /* the session ends here either way */ }
  session = null;
  showSignIn("");
}

// --- the organisation's lists --------------------------------------------------

async function readList(path) {
  try {
    const response = await api(path);
    if (!response.ok) return null;
    const body = await json(response);
    return Array.isArray(body) ? body : null;
  } catch { return null; }
}

const visible = (records) => (records || []).filter((r) => r && r.name && String(r.status ?? "0") === "0" && !r.hidden);

async function loadLists() {
  const [sections, under, raised, applies, workers] = await Promise.all([
    readList("section/all"), readList("under-sections"), readList("raised/all"), readList("applies/all"), readList("workers"),
  ]);
  const sectionRecords = visible(sections);
  if (sectionRecords.length) {
    lists.sections = sectionRecords.map((s) => ({
      id: s.id, name: s.name,
      areas: visible(under).filter((u) => String(u.sectionId) === String(s.id)).map((u) => ({ id: u.id, name: u.name })),
    }));
  } else {
    lists.sections = BUILT_IN.sections.map((s) => ({ name: s.name, areas: s.areas.map((name) => ({ name })) }));
  }
  const raisedNames = visible(raised).map((r) => r.name);
  lists.raised = raisedNames.length ? raisedNames : BUILT_IN.raised;
  lists.applies = visible(applies).map((r) => r.name);
  // The organisation's workers; until it has any, the form's built-in persons (as for every list here).
  const people = (workers || []).filter((w) => !w.hidden)
    .map((w) => ({ workerId: w.id, name: [w.name, w.surname].filter(Boolean).join(" ") }));
  lists.persons = people.length ? people : BUILT_IN.persons.map((name) => ({ name }));
}

function fillSelect(select, values, current, withEmpty) {
  select.replaceChildren();
  if (withEmpty) select.append(el("option", { value: "" }, "—"));
  for (const v of values) select.append(el("option", { value: v }, v));
  select.value = values.includes(current) ? current : (withEmpty ? "" : values[0] || "");
  return select.value;
}

// --- the form ------------------------------------------------------------------

function renderChoices() {
  draft.raisedTo = fillSelect($("raised"), lists.raised, draft.raisedTo || lists.raised[0], false);
  draft.appliesTo = fillSelect($("applies"), lists.applies, draft.appliesTo, true);
  draft.section = fillSelect($("section"), lists.sections.map((s) => s.name), draft.section, true);
  renderAreas();
  renderPersonPicker();
}

function renderAreas() {
  const section = lists.sections.find((s) => s.name === draft.section);
  const areas = section ? section.areas.map((a) => a.name) : [];
  draft.area = fillSelect($("area"), areas, draft.area, true);
}

function renderPersonPicker() {
  const query = $("person-search").value.toLocaleLowerCase("az");
  const chosen = new Set(draft.persons.map((p) => p.uid));
  const offered = lists.persons
    .map((p, index) => ({ ...p, uid: p.workerId !== undefined ? `w${p.workerId}` : `b${index}` }))
    .filter((p) => !chosen.has(p.uid) && p.name.toLocaleLowerCase("az").includes(query));
  const pick = $("person-pick");
  pick.replaceChildren(...offered.map((p) => el("option", { value: p.uid }, p.name)));
  pick.disabled = offered.length === 0;
  $("person-add").disabled = offered.length === 0;
  pick._offered = offered;
}

function renderPersons() {
  $("persons").replaceChildren(...draft.persons.map((p, i) => el("li", {}, p.name,
    el("button", { type: "button", "aria-label": `Sil: ${p.name}`, title: "Sil",
      on: { click: () => { draft.persons.splice(i, 1); changed("persons"); renderPersons(); renderPersonPicker(); } } }, "×"))));
}

function renderRadios(container, name, values, current, onPick) {
  container.replaceChildren(...values.map((v) => {
    const input = el("input", { type: "radio", name, value: v });
    input.checked = v === current;
    input.addEventListener("change", () => { if (input.checked) onPick(v); });
    return el("label", {}, input, v);
  }));
}

function renderPhotos() {
  for (const img of $("photos").querySelectorAll("img")) URL.revokeObjectURL(img.src);
  $("photos").replaceChildren(...draft.photos.map((p, i) => el("li", {},
    el("img", { src: URL.createObjectURL(p.blob), alt: `Şəkil ${i + 1}: ${p.name}` }),
    el("button", { type: "button", class: "danger", "aria-label": `Sil: şəkil ${i + 1}`,
      on: { click: () => { draft.photos.splice(i, 1); changed("photos"); renderPhotos(); } } }, "Sil"))));
}

function renderTexts() {
  for (const id of ["title", "description", "standard"]) $(id).value = draft[fieldOf(id)];
  $("initiator").textContent = session ? session.name : "";
  $("date").textContent = today().shown;
  renderRadios($("finding"), "finding", BUILT_IN.findingTypes, draft.findingType, (v) => { draft.findingType = v; changed(); });
  renderRadios($("root"), "root", BUILT_IN.rootOptions, draft.root, (v) => { draft.root = v; changed(); });
}

const fieldOf = (id) => (id === "standard" ? "standardClause" : id);

function renderAll() {
  renderTexts();
  renderChoices();
  renderPersons();
  renderPhotos();
  showLiveMessages();
}

// Each text field checks itself as it is typed in, from the first change on.
function showLiveMessages() {
  for (const id of ["title", "description", "standard"]) {
    const field = fieldOf(id);
    $(`${id}-message`).textContent = draft.touched[field] ? (minimumLength(draft[field]) || "") : "";
  }
}

let saveTimer = null;
function changed(field) {
  if (field) draft.touched[field] = true;
  clearTimeout(saveTimer);
  saveTimer = setTimeout(() => draftStore.save(draft).catch(() => {}), 150);
}

function bindForm() {
  for (const id of ["title", "description", "standard"]) {
    $(id).addEventListener("input", () => { draft[fieldOf(id)] = $(id).value; changed(fieldOf(id)); showLiveMessages(); });
  }
  $("raised").addEventListener("change", () => { draft.raisedTo = $("raised").value; changed(); });
  $("applies").addEventListener("change", () => { draft.appliesTo = $("applies").value; changed(); });
  $("section").addEventListener("change", () => {
    draft.section = $("section").value;
    const section = lists.sections.find((s) => s.name === draft.section);
    draft.area = section && section.areas.length ? section.areas[0].name : "";
    renderAreas();
    changed();
  });
  $("area").addEventListener("change", () => { draft.area = $("area").value; changed(); });
  $("person-search").addEventListener("input", renderPersonPicker);
  $("person-add").addEventListener("click", () => {
    const pick = $("person-pick");
    const person = (pick._offered || []).find((p) => p.uid === pick.value);
    if (!person) return;
    draft.persons.push(person);
    $("person-search").value = "";
    changed("persons");
    renderPersons();
    renderPersonPicker();
  });
  $("photo-input").addEventListener("change", addPhotos);
  $("report-form").addEventListener("submit", send);
  $("send-now").addEventListener("click", () => { retryDelayMs = 2000; flush(); });
}

function addPhotos() {
  const input = $("photo-input");
  const refused = [];
  for (const file of input.files) {
    if (draft.photos.length >= PHOTO_MAX_COUNT) { refused.push(`${file.name}: ən çox ${PHOTO_MAX_COUNT} şəkil`); continue; }
    if (!/^image\/(jpeg|png)$/.test(file.type)) { refused.push(`${file.name}: yalnız JPEG və ya PNG`); continue; }
    if (file.size > PHOTO_MAX_BYTES) { refused.push(`${file.name}: şəkil çox böyükdür (ən çox 20 MB)`); continue; }
    draft.photos.push({ name: file.name, type: file.type, blob: file });
  }
  input.value = "";
  $("photos-message").textContent = refused.join("; ");
  changed("photos");
  renderPhotos();
}

function clearMessages() {
  for (const node of document.querySelectorAll("#report-form .message")) node.textContent = "";
}

async function send(event) {
  event.preventDefault();
  performance.mark("ncr-send");
  clearMessages();
  const problems = checkReport(draft, lists);
  if (problems.length) {
    for (const p of problems) $(`${p.field}-message`).textContent = p.message;
    const first = { persons: "person-pick", section: "section", area: "area", title: "title", description: "description",
      standard: "standard" }[problems[0].field];
    $(first).focus();
    $("send-status").textContent = "";
    return;
  }
  const item = {
    key: draft.key, owner: session.mail, queuedAt: Date.now(), title: draft.title.trim(),
    report: reportBody(), photos: draft.photos.map((p) => ({ name: p.name, type: p.type, blob: p.blob })),
  };
  await queueStore.put(item);
  await draftStore.clear();
  draft = emptyDraft();
  renderAll();
  $("send-status").textContent = "Göndərilir…";
  retryDelayMs = 2000;
  await flush();
}

// The filing body names the organisation's people and places by id; what
// comes from the form's built-in lists goes by name.
function reportBody() {
  const oneLine = (t) => t.replace(/\r\n|\r|\n/g, " ");
  const asId = (id) => (id !== undefined && id !== null && /^\d+$/.test(String(id)) ? Number(id) : null);
  const section = lists.sections.find((s) => s.name === draft.section);
  const area = section && section.areas.find((a) => a.name === draft.area);
  const body = {
    date: today().iso,
    persons: draft.persons.map((p) => (p.workerId !== undefined ? { workerId: p.workerId } : oneLine(p.name))),
    raisedTo: oneLine(draft.raisedTo),
    title: oneLine(draft.title),
    findingType: draft.findingType,
    description: draft.description,
    rcaRequired: draft.root === "Bəli",
  };
  const sectionId = section && asId(section.id);
  const areaId = area && asId(area.id);
  if (sectionId !== null && sectionId !== undefined && areaId !== null && areaId !== undefined) {
    body.sectionId = sectionId;
    body.areaId = areaId;
  } else {
    body.section = oneLine(draft.section);
    body.area = oneLine(draft.area);
  }
  if (draft.appliesTo) body.appliesTo = oneLine(draft.appliesTo);
  if (draft.standardClause) body.standardClause = oneLine(draft.standardClause);
  return body;
}

// --- the queue -----------------------------------------------------------------

// Sends every waiting report of the signed-in person, one at a time. The
// Idempotency-Key made with the draft makes a repeat after a lost answer
// harmless: the server answers the report it filed the first time.
function flush() {
  if (!flushing) flushing = flushQueue().finally(() => { flushing = null; });
  return flushing;
}

async function flushQueue() {
  clearTimeout(retryTimer);
  let failed = false;
  for (const item of await queueStore.all()) {
    if (!session) break;
    if (item.owner !== session.mail || item.refused) continue;
    const form = new FormData();
    form.append("report", new Blob([JSON.stringify(item.report)], { type: "application/json" }), "report.json");
    for (const photo of item.photos) form.append("photo", photo.blob, photo.name);
    let response;
    try {
      response = await api("reports", { method: "POST", headers: { "Idempotency-Key": item.key }, body: form });
    } catch {
      failed = true;
      break;
    }
    const body = await json(response);
    if ((response.status === 201 || response.status === 200) && body && Number.isInteger(body.id)) {
      await queueStore.remove(item.key);
      performance.mark("ncr-sent");
      $("send-status").textContent = `Göndərildi: № ${body.id}. Hesabat serverdə "Gözləyən" vəziyyətindədir.`;
    } else if (response.status === 401) {
      session = null;
      await renderQueue();
      showSignIn("Sessiyanın vaxtı bitdi, yenidən daxil olun");
      return;
    } else if (response.status >= 400 && response.status < 500 && response.status !== 408 && response.status !== 429) {
      item.refused = (body && body.error) || `HTTP ${response.status}`;
      await queueStore.put(item);
      $("send-status").textContent = `Server hesabatı qəbul etmədi: ${item.refused}`;
    } else {
      failed = true;
      break;
    }
  }
  if (failed) {
    $("send-status").textContent =
      "Hələ göndərilməyib: server cavab vermir. Hesabat saxlanıldı və server cavab verən kimi özü göndəriləcək.";
    retryTimer = setTimeout(flush, retryDelayMs);
    retryDelayMs = Math.min(retryDelayMs * 2, 5 * 60 * 1000);
  } else {
    retryDelayMs = 2000;
  }
  await renderQueue();
  if (session) loadMine();
}

async function renderQueue() {
  const mine = (await queueStore.all()).filter((i) => session && i.owner === session.mail);
  $("queue-section").hidden = mine.length === 0;
  $("queue").replaceChildren(...mine.map((i) => el("li", { class: "pending" },
    el("span", {}, i.title),
    el("span", { class: "state" }, i.refused ? `Server qəbul etmədi: ${i.refused}` : "Hələ göndərilməyib"),
    ...(i.refused ? [el("button", { type: "button", class: "danger", "aria-label": `Sil: ${i.title}`,
      on: { click: async () => { await queueStore.remove(i.key); renderQueue(); } } }, "Sil")] : []))));
}

async function loadMine() {
  if (!session) return;
  try {
    const response = await api("reports?order=desc&limit=50");
    if (!response.ok) return;
    const page = await json(response);
    const items = ((page && page.items) || []).filter((r) => session.status !== 1 || r.gonderen === session.name || r.gonderen === session.mail);
    $("mine-status").textContent = items.length ? "" : "Hələ hesabat yoxdur";
    $("mine").replaceChildren(...items.map((r) => el("li", {},
      el("b", {}, `№ ${r.id}`), el("span", {}, r.basliq), el("span", { class: "state" }, STATE_NAMES[r.mesajStatus] || ""))));
  } catch { /* offline: the list stays as it was */ }
}

// --- start ---------------------------------------------------------------------

async function enterForm() {
  $("signin").hidden = true;
  $("report").hidden = false;
  $("logout").hidden = false;
  await loadLists();
  const kept = await draftStore.load().catch(() => null);
  if (kept && kept.key) draft = { ...emptyDraft(), ...kept };
  renderAll();
  $("send-status").textContent = kept && kept.key ? "Yarımçıq hesabat bərpa edildi." : "";
  await renderQueue();
  flush();
}

function showNetwork() {
  $("net").textContent = navigator.onLine ? "" : "Şəbəkə yoxdur";
}

$("signin-form").addEventListener("submit", signIn);
$("logout").addEventListener("click", signOut);
window.addEventListener("online", () => { showNetwork(); retryDelayMs = 2000; flush(); });
window.addEventListener("offline", showNetwork);
bindForm();
showNetwork();
showSignIn("");
performance.mark("ncr-ready"); // the form can be used from here (the benchmark reads it)
if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js", { scope: "./" }).catch(() => {});
