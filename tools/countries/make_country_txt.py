#!/usr/bin/python3
"""Writes resources/Country.txt, the country list of the calling-code and country pickers.

Names are the Chinese (zh_CN) names of Debian's iso-codes (ISO 3166-1); calling codes come from
Debian's python3-phonenumbers. China comes first, as id 0 with "+86", because every screen that
has not chosen yet starts from id 0; the others follow in ISO alpha-2 order (a stable order that
does not depend on a collation of Chinese names). Regions without a calling code (Antarctica,
uninhabited islands) are left out. Where iso-codes has a common name ("韩国" beside "大韩民国"),
the common name is used, as people look for it in a list.

Each entry's "id" is its position, which is what the pickers and the server count on, so a new
run that adds or drops a region shifts later ids: regenerate only on purpose.

Run by hand (the build does not run it):
    /usr/bin/python3 tools/countries/make_country_txt.py resources/Country.txt
"""

import gettext
import json
import sys

import phonenumbers

ISO_3166_JSON = "/usr/share/iso-codes/json/iso_3166-1.json"
FIRST = "CN"


def chinese_names():
    translation = gettext.translation("iso_3166-1", localedir="/usr/share/locale", languages=["zh_CN"])
    return translation.gettext


def entries():
    with open(ISO_3166_JSON, encoding="utf-8") as source:
        regions = json.load(source)["3166-1"]
    translate = chinese_names()
    regions.sort(key=lambda region: (region["alpha_2"] != FIRST, region["alpha_2"]))
    rows = []
    for region in regions:
        code = phonenumbers.country_code_for_region(region["alpha_2"])
        if code == 0:
            continue
        name = translate(region.get("common_name", region["name"]))
        rows.append({"name": name, "number": "+%d" % code, "id": len(rows)})
    return rows


def check(rows):
    names = [row["name"] for row in rows]
    if len(set(names)) != len(names):
        sys.exit("duplicate names: %s" % sorted({n for n in names if names.count(n) > 1}))
    if rows[0]["name"] != "中国" or rows[0]["number"] != "+86":
        sys.exit("the first entry must be 中国 +86, got %r" % rows[0])


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_country_txt.py OUTPUT")
    rows = entries()
    check(rows)
    # One entry a line, so a regenerated file diffs row by row.
    lines = ",\n".join(json.dumps(row, ensure_ascii=False) for row in rows)
    with open(sys.argv[1], "w", encoding="utf-8") as output:
        output.write("[\n" + lines + "\n]\n")


if __name__ == "__main__":
    main()
