// The new report form's checks and fixed lists, the same as the desktop form's.

export const TEXT_MIN = 3;
export const TITLE_MAX = 255;
export const LONG_TEXT_MAX = 10000;
export const PHOTO_MAX_BYTES = 20 * 1024 * 1024;
export const PHOTO_MAX_COUNT = 30;

export const STATE_NAMES = { 1: "Gözləyən", 2: "Qəbul edilən", 3: "Təsdiq gözləyən", 4: "Geri dönüş", 5: "Təsdiqlənən", 6: "Ləvğ" };

// What the form offers when the server's catalogues hold nothing yet.
export const BUILT_IN = {
  findingTypes: ["UYĞUNSUZLUQ", "POTENSİYAL UYĞ./ RİSK", "MÜŞAHİDƏ", "ÇOX ƏHƏMİYYƏTLİ", "AZ ƏHƏMİYYƏTLİ"],
  rootOptions: ["Bəli", "Xeyir"],
  raised: ["Daxili şöbə", "Subpodratçı", "Podratçı", "Tədarükçü"],
  sections: [
    { name: "KEYFIYYƏT", areas: ["1 ULTRASON", "2 ULTRASON", "3 ULTRASON", "1 İLK GÖZ", "2 İLK GÖZ", "3 İLK GÖZ", "RENTGEN/RENTGEN"] },
    { name: "SİPRAL", areas: ["1s", "2s", "3s", "4s"] },
    { name: "PORTAL", areas: ["1p", "2p", "3p", "4p"] },
    { name: "KAPLAMA/\nQUMALAMA", areas: ["1k", "2k", "3k", "4k"] },
  ],
  persons: ["Rovan Dalbeyov", "Tagir Mesdanov", "Semir Torqalov",
    ...Array(4).fill(["Orkan Tesmirov", "Aqil Vemsurov", "Aqil Vemsurov", "Aqil Vemsurov", "Aqil Vemsurov",
      "Nidar Kelbinov", "Zoverav rerireraz"]).flat()],
};

// Characters as the reader sees them: a letter with a combining mark is one.
export function characterCount(text) {
  if (typeof Intl !== "undefined" && Intl.Segmenter) {
    let count = 0;
    for (const _ of new Intl.Segmenter("az", { granularity: "grapheme" }).segment(text)) count++;
    return count;
  }
  return [...text].length;
}

export function minimumLength(text) {
  return characterCount(text) < TEXT_MIN ? "Ən az 3 hərf olmalıdır" : null;
}

const tooLong = (max) => `Ən çox ${max} hərf ola bilər`;

export function checkReport(draft, lists) {
  const problems = [];
  if (draft.persons.length < 1) problems.push({ field: "persons", message: "Ən az bir nəfər seçin" });
  const section = lists.sections.find((s) => s.name === draft.section);
  if (!section) problems.push({ field: "section", message: "Bölmə seçin" });
  if (!section || !section.areas.some((a) => a.name === draft.area)) problems.push({ field: "area", message: "Sahə seçin" });
  const titleShort = minimumLength(draft.title);
  if (titleShort) problems.push({ field: "title", message: titleShort });
  else if (characterCount(draft.title) > TITLE_MAX) problems.push({ field: "title", message: tooLong(TITLE_MAX) });
  if (!draft.description.trim()) problems.push({ field: "description", message: "Açıqlama boş ola bilməz" });
  else if (draft.description.length > LONG_TEXT_MAX) problems.push({ field: "description", message: tooLong(LONG_TEXT_MAX) });
  if (draft.standardClause.length > LONG_TEXT_MAX) problems.push({ field: "standard", message: tooLong(LONG_TEXT_MAX) });
  return problems;
}
