#!/usr/bin/env bash
# The batch modes of the kalvorna executable, run as a script runs them.
# Usage: batch.sh KALVORNA_BINARY TEST_DATA_DIR
set -u
bin=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs the program as a job without any display; leaves status, out, err.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" "$@" >out.log 2>err.log
  status=$?
  out=$(cat out.log)
  err=$(cat err.log)
}
expect_status() {
  [ "$status" = "$1" ] || fail "$2: status $status, expected $1 (stderr: $err)"
}
expect_err() {
  [ "$err" = "$1" ] || fail "$2: stderr \"$err\", expected \"$1\""
  [ -z "$1" ] || [ "$(wc -l <err.log)" = 1 ] || fail "$2: stderr has more than one line"
}
expect_absent() {
  [ ! -e "$1" ] || fail "$2: $1 was written"
}
expect_file() { # expected bytes (printf format), file, what
  printf "$1" >expected.bin
  cmp -s expected.bin "$2" || fail "$3: $2 differs: $(od -c "$2" | head -5)"
}

visual="$data/example_visual.xml"
ccd="$data/example_ccd.xml"

# --- --save reproduces the example files
run --save v.xml "$visual"
expect_status 0 "save visual"
expect_err "" "save visual"
cmp -s v.xml "$visual" || fail "save visual: not byte for byte"
run --save c.xml "$ccd"
expect_status 0 "save ccd"
# The file keeps the minimum to four decimals; the heliocentric moment is
# computed again from that rounded value, so it ends in 4773, not 4772.
# BJD (TDB), the epoch and O-C are attributes the classic file does not have;
# they are compared apart from the rest.
sed 's/JDHEL="2453444.4772"/JDHEL="2453444.4773"/' "$ccd" >c.expected
sed -E 's/ (BJDTDB|EPOCHA|OC)="[^"]*"//g' c.xml >c.classic
cmp -s c.classic c.expected || fail "save ccd: not byte for byte"
grep -q ' MIN="30" BJDTDB="2453444.47804" EPOCHA="963" OC="-0.02272"/>' c.xml || fail "save ccd: BJD (TDB), epoch and O-C"
run --save c2.xml c.xml
cmp -s c2.xml c.xml || fail "save ccd: a second save changed the file"
# No application object: a platform that does not exist cannot stop a job.
env -u DISPLAY QT_QPA_PLATFORM=nosuchplatform "$bin" --save q.xml "$visual" >/dev/null 2>&1 ||
  fail "save needs a graphical platform"
cmp -s q.xml "$visual" || fail "save with a bad platform: not byte for byte"

# --- rows without a time or an estimate, notes alone, a comparison note
# without a star, and coordinates typed with separators: all kept, the
# coordinates in the positional form
printf '<?xml version="1.0" encoding="ISO_8859-2" ?>\r\n<protokol TYP="VIZUALNI" VERZE="1">\r\n<hvezda RA="15:30:15.2" DEC="+45 20 03" M0="" PER="">RZ Cas</hvezda>\r\n<datum DEN1="14" DEN2="15" MES="3" ROK="2005" JD="2453444.5"/>\r\n<data CAS_UT="20:15" ODHAD="a2v3b" ODH_ST="2.0"/>\r\n<data CAS_UT="20:30" ODHAD="" ODH_ST="" POZNAMKA="mraky"/>\r\n<data CAS_UT="" ODHAD="a1v1b" ODH_ST=""/>\r\n<data CAS_UT="" ODHAD="" ODH_ST="" POZNAMKA="jen pozn\341mka"/>\r\n<data CAS_UT="20:45" ODHAD="a2q" ODH_ST=""/>\r\n<srov_hv OZNACENI="" ODH_ST="" POZNAMKA="mlha"/>\r\n<minimum JD="2453444.4792"/>\r\n</protokol>\r\n' >rows.xml
run --save rows-saved.xml rows.xml
expect_status 0 "save incomplete rows"
for line in '<hvezda RA="153015.2" DEC="+452003" M0="" PER="">RZ Cas</hvezda>' \
  '<data CAS_UT="20:30" ODHAD="" ODH_ST="" POZNAMKA="mraky"/>' '<data CAS_UT="" ODHAD="a1v1b" ODH_ST=""/>' \
  '<data CAS_UT="20:45" ODHAD="a2q" ODH_ST=""/>' '<srov_hv OZNACENI="" ODH_ST="" POZNAMKA="mlha"/>'; do
  grep -Fq "$line" rows-saved.xml || fail "save incomplete rows: no $line"
done
LC_ALL=C grep -q 'POZNAMKA="jen pozn.mka"' rows-saved.xml || fail "save incomplete rows: the note alone is lost"
run --save rows-again.xml rows-saved.xml
cmp -s rows-again.xml rows-saved.xml || fail "save incomplete rows: a second save changed the file"

# --- --import, then the three export layouts
run --import "$data/import_example.txt" --star "RZ Cas" --save night.xml
expect_status 0 "import"
# The summary the window shows in its box.
expect_err "kalvorna: Informace: $data/import_example.txt: Načteno 2 měření. Vynechány 3 řádky; první z nich je řádek 3: čas „JD“ není číslo." "import"
run --export 1 e1.txt night.xml
expect_status 0 "export 1"
expect_file '0.41234 0.512\r\n0.41456 0.498\r\n' e1.txt "export 1"
run --export 2 e2.txt night.xml
expect_file '2453444,41234 0,512\r\n2453444,41456 0,498\r\n' e2.txt "export 2"
run --export 3 e3.txt night.xml
expect_file '2453444.41234 0.512\r\n2453444.41456 0.498\r\n' e3.txt "export 3"
run --info night.xml
for line in "Typ: CCD" "Hvězda: RZ Cas" "Noc: 14./15. 03. 2005" "Počet měření: 2" \
  "Okamžik minima (UT): 14. 3. 2005 21:53" "JD (geoc.): 2453444,41234"; do
  grep -Fxq "$line" out.log || fail "info of the import lacks \"$line\""
done
run --import "$data/import_example.txt" --date 2005-03-20 --save moved.xml
expect_status 0 "import with date"
run --info moved.xml
grep -Fxq "Noc: 20./21. 03. 2005" out.log || fail "import --date: night not moved"
grep -Fxq "JD (geoc.): 2453450,41234" out.log || fail "import --date: minimum not moved"

# --- tables other programs write: the decimals they give, a byte-order mark,
# several nights
printf '\357\273\2772458403.541276 12.3456\r\n2458403.5412 12.1\r\n' >bom.txt
run --import bom.txt --save bom.xml
expect_status 0 "import with a byte-order mark"
expect_err "kalvorna: Informace: bom.txt: Načteno 2 měření." "import with a byte-order mark"
grep -Fq '<data JD="58403.541276" DMAG="12.3456"' bom.xml || fail "import: the decimals of the file were not kept"
printf '53445.40 0.7\n53444.40 0.5\n53444.60 0.6\n53449.35 0.8\n' >season.txt
run --import season.txt --save first.xml
expect_status 0 "import of several nights"
[ "$(head -1 err.log)" = "kalvorna: Varování: season.txt: Soubor obsahuje 3 noci; načtena je první, 14./15. 03. 2005 (2 měření). Jinou noc vyberte volbou --night N (1 až 3)." ] ||
  fail "import of several nights: $err"
run --info first.xml
grep -Fxq "Noc: 14./15. 03. 2005" out.log || fail "import of several nights: not the first night"
run --import season.txt --night 2 --save second.xml
expect_status 0 "import --night"
expect_err "kalvorna: Informace: season.txt: Načteno 1 měření z noci 15./16. 03. 2005. Soubor obsahuje 3 noci; 3 měření ostatních nocí nebyla načtena." "import --night"
run --import season.txt --night 4 --save fourth.xml
expect_status 1 "import --night beyond the file"
expect_err "kalvorna: Chyba: season.txt: Soubor obsahuje jen 3 noci, noc 4 v něm není." "import --night beyond the file"
expect_absent fourth.xml "import --night beyond the file"

# --- an AAVSO report made by the export comes back byte for byte: star,
# filter and a fainter-than limit survive import, save and export
version=$("$bin" --version | sed 's/^Kalvorna //')
printf '#TYPE=EXTENDED\r\n#OBSCODE=\r\n#SOFTWARE=Kalvorna %s\r\n#DELIM=,\r\n#DATE=JD\r\n#OBSTYPE=CCD\r\n' "$version" >report.txt
for line in "2453444.41234,12.512" "2453444.41500,<13.500" "2453444.42000,12.498"; do
  printf 'V1234 Cyg,%s,na,V,NO,DIF,na,na,na,na,na,na,na,na\r\n' "$line" >>report.txt
done
{ printf '\357\273\277'; cat report.txt; } >report-bom.txt
run --import report-bom.txt --save report.xml
expect_status 0 "AAVSO import"
run --info report.xml
grep -Fxq "Hvězda: V1234 Cyg" out.log || fail "AAVSO import: star name lost"
grep -Fq 'FILTR="V"' report.xml || fail "AAVSO import: filter lost"
grep -Fq 'DMAG="&lt;13.500"' report.xml || fail "AAVSO import: limit lost"
run --export 4 report-again.txt report.xml
expect_status 0 "AAVSO export"
cmp -s report.txt report-again.txt || fail "AAVSO round trip: $(diff report.txt report-again.txt)"

# --- --info of both examples
run --info "$visual" "$ccd"
expect_status 0 "info"
expected_info="Soubor: $visual
Typ: vizuální
Hvězda: RZ Cas
Noc: 14./15. 03. 2005
Počet odhadů: 1
Sestupných: 1
Okamžik minima (UT): 14. 3. 2005 23:30
JD (geoc.): 2453444,47920

Soubor: $ccd
Typ: CCD
Hvězda: RZ Cas
Noc: 14./15. 03. 2005
Počet měření: 1
Sestupných: 1
Okamžik minima (UT): 14. 3. 2005 23:30
JD (geoc.): 2453444,47920
Helioc. korekce: -0,00192
JD (hel.): 2453444,47728
BJD (TDB): 2453444,47804
Epocha: 963
O−C: -0,02272 d (-32,7 min)"
[ "$out" = "$expected_info" ] || fail "info: got
$out"

# --- --pdf: the protocol page and the light-curve page
for project in "$visual" "$ccd"; do
  rm -f p.pdf
  run --pdf p.pdf "$project"
  expect_status 0 "pdf $project"
  expect_err "" "pdf $project"
  pages=$(pdfinfo p.pdf 2>/dev/null | sed -n 's/^Pages: *//p')
  [ "$pages" = 2 ] || fail "pdf $project: $pages pages, expected 2"
  text=$(pdftotext -layout p.pdf - 2>/dev/null)
  for word in "PROTOKOL" "RZ Cas" "23h 30min"; do
    case "$text" in *"$word"*) ;; *) fail "pdf $project: no \"$word\" in the text" ;; esac
  done
done

# --- --predict: the shipped catalogue, one line per minimum, sorted by JD
run --predict 2005-03-19 --site 49.2,16.5833,300
expect_status 0 "predict"
expect_err "" "predict"
[ "$(wc -l <out.log)" -gt 500 ] || fail "predict: only $(wc -l <out.log) minima"
awk -F'\t' 'NF != 13 { exit 1 }' out.log || fail "predict: a line without thirteen fields"
cut -f4 out.log | sort -c -g 2>/dev/null || fail "predict: not sorted by JD"
grep -Fxq "$(printf 'RZ Cas\tp\t8575\t2453449.55078\t01:13\t29.1\t356.1\t0.71\t60\t2.05\t6.18\t7.72\t4.88')" out.log ||
  fail "predict: the minimum of RZ Cas"
all=$(wc -l <out.log)
# The plan of a small telescope: fewer minima, each bright, deep and whole.
run --predict 2005-03-19 --site "49 12 S,16 35 V,300" --max-mag 12 --min-depth 0.3 --whole --twilight astronomical
expect_status 0 "predict with limits"
[ "$(wc -l <out.log)" -gt 20 ] && [ "$(wc -l <out.log)" -lt $((all / 4)) ] ||
  fail "predict with limits: $(wc -l <out.log) of $all minima"
awk -F'\t' '$11 == "-" || $11 + 0 > 12 { exit 1 }' out.log || fail "predict with limits: $out"
run --predict 2005-10-01 --site 49.2,16.58 --star "V441 And" --window 0
expect_status 0 "predict a star as typed"
[ -n "$out" ] && [ "$(cut -f1 out.log | sort -u)" = "V0441 And" ] || fail "predict a star as typed: $out"
run --predict 2005-03-19 --site "49 12 S,16.58"
expect_status 2 "predict with a lone S"
case "$err" in *"s. š."*) ;; *) fail "predict with a lone S: $err" ;; esac
run --predict 2005-03-19 --site "49°12'N,16°35'E,300" --star "rz cas" --sun-alt -18 --min-alt 25 --window 0.5
expect_status 0 "predict one star"
[ "$(cut -f1 out.log | sort -u)" = "RZ Cas" ] || fail "predict one star: $out"
for args in "2005-02-30 --site 49,16" "2005-03-19 --site 95,16" "2005-03-19 --site 49,200" "2005-03-19"; do
  # shellcheck disable=SC2086
  run --predict $args
  expect_status 2 "predict usage ($args)"
  [ -z "$out" ] || fail "predict usage ($args): output $out"
done

# --- --minima: one line per minimum of every protocol under the paths
# Minima the observer timed (URCENO="1"); the examples hold a single
# observation, which alone would not make a timed minimum.
mkdir -p season/2005/deep
timed='s/<minimum /<minimum URCENO="1" /'
sed "$timed" "$visual" >season/2005/v.xml
sed -e 's/JDHEL="2453444.4772"//' -e "$timed" "$ccd" >season/2005/deep/c.xml
for n in 0 2 5 9; do
  jd=$(awk -v n="$n" 'BEGIN { printf "%.4f", 2453444.4792 + 1.5 * n + 0.0003 * (n % 2) }')
  sed -e 's/OZNACENI="RZ Cas"/OZNACENI="XX Tst"/' -e "s/<minimum JD=\"[0-9.]*\"/<minimum JD=\"$jd\"/" -e "$timed" "$ccd" >"season/x$n.xml"
done
# The example as an import leaves it, and the example untouched: neither
# was timed.
sed 's/<minimum /<minimum URCENO="0" /' "$ccd" >season/2005/imported.xml
cp "$ccd" season/2005/untouched.xml
printf 'garbage' >season/broken.xml
printf 'not a protocol' >season/notes.txt
run --minima season --fit
expect_status 0 "minima"
[ "$(grep -c -v '^#' out.log)" = 6 ] || fail "minima: $(grep -c -v '^#' out.log) minima listed"
awk -F'\t' '!/^#/ && NF != 9 { exit 1 }' out.log || fail "minima: a line without nine fields"
# The CCD example: heliocentric and barycentric moments from its own
# coordinates, the elements of the shipped catalogue (they win over the file's).
grep -q "^RZ Cas	2453444.47728	2453444.47804	[ps]	[-0-9.]*	[-0-9.]*	ccd	V	season/2005/deep/c.xml$" out.log ||
  fail "minima: the CCD example: $(grep c.xml out.log)"
# The visual example knows no coordinates: the catalogue's are taken.
grep -q "^RZ Cas	24534[0-9.]*	24534[0-9.]*	[ps]	[-0-9.]*	[-0-9.]*	vis	-	season/2005/v.xml$" out.log ||
  fail "minima: the visual example: $(grep v.xml out.log)"
fitline=$(grep '^# fit' out.log)
# Four moments 1.5 d apart (and 0.0003 d off in two): P near 1.5 d, N = 4.
# Without stated errors no chi-square, linear: no quadratic term; M0 at epoch 0.
echo "$fitline" | grep -q "^# fit	XX Tst	2452000.[0-9]\{5\}	0.[0-9]\{5\}	1.4999[0-9]\{4\}	0.[0-9]\{8\}	0.[0-9]\{5\}	4	-	-	-	-	-	0.0$" ||
  fail "minima fit: $fitline"
[ "$(grep -c '^# fit' out.log)" = 1 ] || fail "minima fit: RZ Cas has only two minima"
case "$err" in *"season/broken.xml"*) ;; *) fail "minima: the bad file not reported: $err" ;; esac
[ "$(wc -l <err.log)" = 1 ] || fail "minima: stderr: $err"
run --minima season --star "xx tst"
expect_status 0 "minima of one star"
[ "$(wc -l <out.log)" = 4 ] || fail "minima of one star: $out"
run --minima season/notes.txt
expect_status 1 "minima without a minimum"
[ -z "$out" ] || fail "minima without a minimum: $out"
run --minima
expect_status 2 "minima without a path"
# Names with a tab, a line end and a backslash stay one record of nine
# fields; a second name of a file (a link) lists it once.
mkdir -p names
cp season/x0.xml "names/tab	name.xml"
cp season/x2.xml "names/two
lines\\.xml"
ln -s "$work/names/tab	name.xml" names/z-link.xml
run --minima names
expect_status 0 "minima of odd names"
[ "$(wc -l <out.log)" = 2 ] || fail "minima of odd names: $out"
awk -F'\t' 'NF != 9 { exit 1 }' out.log || fail "minima of odd names: a line without nine fields: $out"
grep -q '	names/tab\\tname.xml$' out.log || fail "minima: the tab of a name: $out"
grep -q '	names/two\\nlines\\\\.xml$' out.log || fail "minima: the line end of a name: $out"
# A folder the user may not read is reported as an unreadable file is
# (permissions do not bind root).
if [ "$(id -u)" != 0 ]; then
  mkdir names/locked
  chmod 000 names/locked
  run --minima names
  expect_status 0 "minima with a locked folder"
  case "$err" in *"names/locked"*"nelze přečíst"*) ;; *) fail "minima: the locked folder not reported: $err" ;; esac
  chmod 755 names/locked
fi
# Deeper than the descriptors allowed: the whole tree is still walked.
deep=deep
for _ in $(seq 40); do deep="$deep/d"; done
mkdir -p "$deep"
cp season/x0.xml "$deep/bottom.xml"
(ulimit -n 24 && "$bin" --minima deep >out.log 2>err.log)
status=$?
[ "$status" = 0 ] && grep -q "$deep/bottom.xml\$" out.log || fail "minima of a deep tree: $status $(cat err.log)"

# Literature minima beside the star's protocols: a stray line is named on
# standard error and the rest listed as "lit"; --fit 2 adds the quadratic
# term, --robust names what it gave less weight.
printf '# times HJD\n2452150.0105 0.0003 p IBVS 5555\n;\n2452450.0103 0.0002 p\n2451700.0108 p BAV 12\n2452600.9 p\n' >lit.txt
run --minima season --star "xx tst" --literature lit.txt --elements 2452000.0,1.5 --fit 2 --robust
expect_status 0 "minima with literature"
[ "$(grep -c "	lit	-	lit.txt$" out.log)" = 4 ] || fail "minima with literature: $out"
grep -q "^XX Tst	2452150.01050	2452150.01[0-9]*	p	100.0	0.01050	lit	-	lit.txt$" out.log ||
  fail "minima with literature: the first literature minimum: $out"
case "$err" in *"lit.txt"*"Řádek 3 souboru minim nelze přečíst"*) ;; *) fail "minima: the stray line: $err" ;; esac
fitline=$(grep '^# fit' out.log)
echo "$fitline" | awk -F'\t' 'NF != 14 || $9 == "-" || $12 == "-" { exit 1 }' || fail "minima fit 2: $fitline"
grep -q "^# down-weighted	XX Tst	2452600.90000	0.[0-9]*	lit.txt$" out.log || fail "minima robust: $out"
# A BJD list needs the star's coordinates, from the catalogue or --coords.
printf '# BJD (TDB)\n2452150.0113\n' >bjd.txt
run --minima --star "XX Tst" --literature bjd.txt
expect_status 1 "minima of a BJD list without coordinates"
[ -z "$out" ] || fail "minima of a BJD list without coordinates: $out"
case "$err" in *"bez souřadnic hvězdy XX Tst"*) ;; *) fail "minima BJD: $err" ;; esac
run --minima --star "XX Tst" --literature bjd.txt --coords 012345.6,+654321 --elements 52000.0,1.5
expect_status 0 "minima of a BJD list"
grep -q "^XX Tst	2452150.01[0-9]*	2452150.01130	p	100.0	0.01[0-9]*	lit	-	bjd.txt$" out.log ||
  fail "minima of a BJD list: $out"
for args in "--literature lit.txt" "--star X --elements 1,x" "--star X --elements 2452000" "--star X --coords abc,+10" \
  "--fit --robust2" "--robust" "--center"; do
  # shellcheck disable=SC2086
  run --minima season $args
  expect_status 2 "minima usage ($args)"
done
run --info "$ccd" --literature lit.txt
expect_status 2 "literature without --minima"

# --- help and version
run --help
expect_status 0 "help"
for option in --save --import --star --date --night --export --info --pdf --predict --site --sun-alt --twilight --min-alt --window --max-mag --min-depth --whole --minima --fit --literature --elements --coords --robust --center --help --version; do
  grep -q -- "^  $option " out.log || fail "help lacks $option"
done
run --version
[ "$out" = "Kalvorna 1.0.0" ] || fail "version: $out"

# --- usage errors: status 2, one line, nothing written
run --frobnicate
expect_status 2 "unknown option"
expect_err 'kalvorna: neznámá volba "--frobnicate" (nápověda: kalvorna --help)' "unknown option"
run "$visual" --save
expect_status 2 "missing argument"
expect_err 'kalvorna: chybí argument volby --save (nápověda: kalvorna --help)' "missing argument"
run --export 7 x.txt "$ccd"
expect_status 2 "bad N"
expect_err 'kalvorna: neplatný formát exportu "7" (povoleno 1 až 4) (nápověda: kalvorna --help)' "bad N"
expect_absent x.txt "bad N"
run --import "$data/import_example.txt" --date 2005-02-30 --save y.xml
expect_status 2 "bad date"
expect_err 'kalvorna: neplatné datum "2005-02-30" (očekává se RRRR-MM-DD mezi 1900-01-01 a 2199-12-31) (nápověda: kalvorna --help)' "bad date"
expect_absent y.xml "bad date"

# --- failures: status 1, the window's message, which names the file
run --save z.xml missing.xml
expect_status 1 "missing input"
expect_err 'kalvorna: Soubor "missing.xml" nelze otevřít: soubor neexistuje.' "missing input"
expect_absent z.xml "missing input"
printf '<?xml version="1.0" encoding="ISO_8859-2" ?>\r\n<protokol TYP='"'"'CCD'"'"'>\r\n' >bad.xml
for args in "--save z.xml" "--export 1 z.xml" "--pdf z.xml"; do
  # shellcheck disable=SC2086
  run $args bad.xml
  expect_status 1 "malformed ($args)"
  expect_err "kalvorna: Soubor \"bad.xml\" nelze načíst: 2:17 Chybný znak \"'\"" "malformed ($args)"
  expect_absent z.xml "malformed ($args)"
done
run --info bad.xml "$visual"
expect_status 1 "info with a bad file"
grep -Fxq "Soubor: $visual" out.log || fail "info stopped at the bad file"
run --export 1 z.txt "$visual"
expect_status 1 "visual export"
expect_err "kalvorna: $visual: Export je možný jen u CCD protokolu." "visual export"
expect_absent z.txt "visual export"
run --import missing.txt --save z.xml
expect_status 1 "missing import file"
expect_absent z.xml "missing import file"
for args in "--save nodir/o.xml" "--export 2 nodir/o.txt" "--pdf nodir/o.pdf"; do
  # shellcheck disable=SC2086
  run $args "$ccd"
  expect_status 1 "unwritable output ($args)"
  case "$err" in "kalvorna: Soubor \"nodir/o."*"\" nelze uložit: adresář neexistuje.") ;; *) fail "unwritable output ($args): $err" ;; esac
done
expect_absent nodir "unwritable output"
printf 'old' >keep.xml
run --save keep.xml bad.xml
expect_status 1 "failed save over a file"
expect_file 'old' keep.xml "failed save over a file"
# --- targets that are not ordinary files, and files marked read-only: refused
# before anything is written, whoever runs the job (root too)
printf 'earlier\n' >log.txt
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" --export 3 /dev/stdout "$ccd" >>log.txt 2>err.log
status=$?
err=$(cat err.log)
expect_status 1 "export to /dev/stdout"
expect_err 'kalvorna: Soubor "/dev/stdout" nelze uložit: leží v systémovém adresáři /dev.' "export to /dev/stdout"
expect_file 'earlier\n' log.txt "export to /dev/stdout"
mkfifo fifo.txt
run --export 3 fifo.txt "$ccd"
expect_status 1 "export to a FIFO"
expect_err 'kalvorna: Soubor "fifo.txt" nelze uložit: není to obyčejný soubor.' "export to a FIFO"
[ -p fifo.txt ] || fail "export to a FIFO: the FIFO was replaced"
for args in "--save ro.out" "--export 1 ro.out" "--pdf ro.out"; do
  printf 'old' >ro.out
  chmod 444 ro.out
  # shellcheck disable=SC2086
  run $args "$ccd"
  expect_status 1 "read-only output ($args)"
  expect_err 'kalvorna: Soubor "ro.out" nelze uložit: soubor je jen pro čtení.' "read-only output ($args)"
  expect_file 'old' ro.out "read-only output ($args)"
  rm -f ro.out
done
# --- --minimum: one line per method of the minimum assistant
for trend in "" "--trend"; do
  # shellcheck disable=SC2086
  run --minimum "$data/example_dip_ccd.xml" $trend
  expect_status 0 "minimum $trend"
  expect_err "" "minimum $trend"
  [ "$(wc -l <out.log)" = 3 ] || fail "minimum $trend: not three lines: $out"
  for key in mirror kvw fit; do
    # The made-up eclipse is at 2453444.4731, known to seconds.
    grep -Eq "^$key	2453444\.47[0-9]{4}	0\.[0-9]{7}	[1-9][0-9]*(	\*)?$" out.log ||
      fail "minimum $trend: no line for $key: $out"
  done
  [ "$(grep -c '	\*$' out.log)" = 1 ] || fail "minimum $trend: not one recommended line: $out"
done
# --- --minimum --save: the recommended moment accepted and saved
run --minimum "$data/example_dip_ccd.xml" --save timed.xml
expect_status 0 "minimum --save"
expect_err "" "minimum --save"
line=$(grep '	\*$' out.log)
key=$(printf '%s' "$line" | cut -f1)
jd=$(printf '%s' "$line" | cut -f2)
grep -Fq "<minimum JD=\"$jd\" " timed.xml || fail "minimum --save: moment $jd not saved"
grep -Fq "METODA=\"$key\" SIGMA=" timed.xml || fail "minimum --save: method $key not saved"
run --minimum "$visual" --save untimed.xml
expect_status 1 "minimum --save without a recommended method"
expect_absent untimed.xml "minimum --save without a recommended method"
run --minimum "$visual"
expect_status 1 "minimum of a night without a dip"
[ "$(grep -c '^[a-z]*	-	-	0	Pro určení minima je potřeba alespoň 7' out.log)" = 3 ] ||
  fail "minimum refusals: $out"
run --minimum bad.xml
expect_status 1 "minimum of a bad file"
for args in "--trend $ccd" "--minimum" "--minimum $ccd $visual" "--minimum $ccd --info"; do
  # shellcheck disable=SC2086
  run $args
  expect_status 2 "minimum usage ($args)"
done

leftovers=$(find . -name '*.tmp')
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all batch checks passed"
