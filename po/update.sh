#!/usr/bin/env bash
# Makes quorvel.pot from the sources, or with --check, says which of their
# texts the committed quorvel.pot lacks. With --merge, also brings every
# LANG.po up to the new template (msgmerge keeps what is translated).
set -euo pipefail
po="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$po")"
mode=${1:-}

extract() {
  (cd "$root" && find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
    xgettext --files-from=- --output="$1" --language=C++ --from-code=UTF-8 \
      --keyword=_ --keyword=wxTRANSLATE --keyword=Translated --keyword=TranslatedBytes --keyword=TranslatedPlural:1,2 --keyword=wxPLURAL:1,2 --add-comments=TRANSLATORS: \
      --add-location=file --sort-by-file --package-name=quorvel --msgid-bugs-address=quorvel-maintainer@example.org)
}

case "$mode" in
  --check)
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    extract "$tmp/sources.pot"
    # Every text of the sources must have its msgid in the template.
    msgcmp --use-untranslated "$po/quorvel.pot" "$tmp/sources.pot"
    ;;
  ""|--merge)
    extract "$po/quorvel.pot"
    if [ "$mode" = --merge ]; then
      for file in "$po"/*.po; do msgmerge --quiet --update --backup=none --no-fuzzy-matching "$file" "$po/quorvel.pot"; done
    fi
    ;;
  *)
    echo "usage: $0 [--check|--merge]" >&2
    exit 2
    ;;
esac
