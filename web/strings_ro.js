// SPDX-License-Identifier: MIT
// The page's own texts in Romanian, by their English text (language.js),
// with the terms of po/glossary.txt. A plural is an array of the three
// forms of the Romanian rule: [1], [0, 2 to 19, ...01 to ...19], [others].

export const ROMANIAN = Object.freeze({
  // The page
  "fpsum: why x + a absorbs a": "fpsum: de ce x + a îl absoarbe pe a",
  "Absorption in x + a": "Absorbția în x + a",
  "Language": "Limba",
  "Type a large x and a small a: the page computes": "Scrieți un x mare și un a mic: pagina calculează",
  "and": "și",
  "as fpsum does, with the very same code, and shows why a was absorbed or not. a = 0 stands for ulp(x).":
    "ca fpsum, cu exact același cod, și arată de ce a a fost absorbit sau nu. a = 0 înseamnă ulp(x).",
  "Experiment": "Experiment",
  "Precision": "Precizia",
  "single (binary32)": "simplă (binary32)",
  "double (binary64)": "dublă (binary64)",
  "quad (binary128)": "cvadruplă (binary128)",
  "half (binary16)": "pe jumătate (binary16)",
  "bfloat16": "bfloat16",
  "step x": "pas pentru x",
  "neighbour below": "vecinul de dedesubt",
  "neighbour above": "vecinul de deasupra",
  "An infinity or NaN has no neighbours.": "Un infinit sau un NaN nu are vecini.",
  "0 or nothing: ulp(x), as in fpsum": "0 sau nimic: ulp(x), ca în fpsum",
  "set a": "alegeți a",
  "a = ulp(x)": "a = ulp(x)",
  "a = ½ ulp(x)": "a = ½ ulp(x)",
  "flush-to-zero and denormals-are-zero for single and double, as in fpsum (the other formats keep subnormal values)":
    "flush-to-zero și denormals-are-zero pentru simplă și dublă, ca în fpsum (celelalte formate păstrează valorile denormalizate)",
  "Numbers as fpsum reads them (1e8, 1.5-3, 1d8, Inf, NaN, 3*2.5) or C hexadecimal floats (0x1.8p3).":
    "Numere cum le citește fpsum (1e8, 1.5-3, 1d8, Inf, NaN, 3*2.5) sau numere hexazecimale ca în C (0x1.8p3).",
  // The bits
  "Bits": "Biții",
  "sign": "semn",
  "exponent": "exponent",
  "fraction": "fracție",
  "click a bit of x or a to flip it (arrow keys move, Space flips).":
    "un clic pe un bit al lui x sau a îl inversează (săgețile mută, Spațiu inversează).",
  "The bits show once x and a can be read.": "Biții se arată după ce x și a pot fi citite.",
  "a (ulp(x), for a = 0)": "a (ulp(x), pentru a = 0)",
  "x + a, rounded": "x + a, rotunjit",
  "{} {} bit {}: {}, flip": "{} {} bitul {}: {}, inversează",
  // The explanation
  "Explanation": "Explicația",
  "Verdict": "Verdictul",
  "({} digit)": ["({} cifră)", "({} cifre)", "({} de cifre)"],
  "Words used": "Cuvinte folosite",
  "As fpsum-explain prints it": "Cum o scrie fpsum-explain",
  "the explanation as fpsum-explain prints it": "explicația cum o scrie fpsum-explain",
  "Nothing to explain until x and a can be read (see beside them).":
    "Nimic de explicat până când x și a nu pot fi citite (vedeți lângă ele).",
  "The page could not start: {}": "Pagina nu a putut porni: {}",
  // The staircase
  "Staircase": "Scara",
  "(x + a) - x for a from 0 to 3 ulp(x); click the picture to set a there.":
    "(x + a) - x pentru a de la 0 la 3 ulp(x); un clic pe imagine alege a acolo.",
  "staircase": "scara",
  // The running sum
  "Running sum": "Suma repetată",
  "s = x, then s = s + a, N times, in the precision above: the plain sum, the same sum compensated (Kahan-Babuska-Neumaier) and the exact x + N a.":
    "s = x, apoi s = s + a, de N ori, în precizia de mai sus: suma simplă, aceeași sumă compensată (Kahan-Babuska-Neumaier) și valoarea exactă x + N a.",
  "N, the number of additions": "N, numărul de adunări",
  "Adding…": "Se adună…",
  "Working…": "Se lucrează…",
  "… and {} more": "… și încă {}",
  "Nothing to add up until x, a and N can be read.": "Nimic de adunat până când x, a și N nu pot fi citite.",
  "x + a, {} time": ["x + a, o dată", "x + a, de {} ori", "x + a, de {} de ori"],
  "value": "valoare",
  "error in ulps": "eroarea în ulp",
  "relative error": "eroarea relativă",
  "plain sum s": "suma simplă s",
  "compensated s + c": "compensată s + c",
  "exact x + N a": "exact x + N a",
  "not run beyond {} addition": ["nu se calculează peste {} adunare", "nu se calculează peste {} adunări", "nu se calculează peste {} de adunări"],
  "s stopped growing at step {}, at {}": "s a încetat să crească la pasul {}, la {}",
  "s never stopped growing": "s nu a încetat să crească",
  // The class sheet
  "Class sheet": "Foaia clasei",
  "One experiment a line: a precision letter (S, D, Q, H for half or B for bfloat16), x and a, as in s 1e8 4; or repeat N, then the letter, x and a, for a running sum. The flush-to-zero switch above applies.":
    "Un experiment pe linie: o literă de precizie (S, D, Q, H pentru pe jumătate sau B pentru bfloat16), x și a, ca în s 1e8 4; sau repeat N, apoi litera, x și a, pentru o sumă repetată. Comutatorul flush-to-zero de mai sus se aplică.",
  "Experiments": "Experimente",
  "Open a file": "Deschideți un fișier",
  "exact decimal columns": "coloane zecimale exacte",
  "Download CSV": "Descărcați CSV",
  "Download JSON": "Descărcați JSON",
  "results of the class sheet": "rezultatele foii clasei",
  "{} experiment": ["{} experiment", "{} experimente", "{} de experimente"],
  "{} line not read": ["{} linie necitită", "{} linii necitite", "{} de linii necitite"],
  "{} warning": ["{} avertisment", "{} avertismente", "{} de avertismente"],
  "(the first {} shown; the downloads hold all)": "(se arată primele {}; descărcările le conțin pe toate)",
  "{} line": ["{} linie", "{} linii", "{} de linii"],
  "{}: {}, too many to show here; the table and the downloads hold them all. Type here to start a new sheet.":
    "{}: {}, prea multe pentru a fi arătate aici; tabelul și descărcările le conțin pe toate. Scrieți aici pentru o foaie nouă.",
  // The footer
  "fpsum-explain in the browser: the companion's C++ built for WebAssembly. Nothing leaves this page.":
    "fpsum-explain în browser: codul C++ al programului însoțitor compilat pentru WebAssembly. Nimic nu părăsește această pagină.",
});
