#!/usr/bin/env python3
# Writes the English texts of the playback core and the file store (the messages the page shows)
# as a script for the page, from the program's own translation: one translation for both.
#   texts_from_ts.py TS_FILE OUT.js CONTEXT[:FILE,FILE...]...
# A context with files takes only the texts those files hold (as the page's script or the table
# it is made from names them), so that the page carries no more words than it shows.
import json
import sys
import xml.etree.ElementTree as ET

ts_path, out_path = sys.argv[1], sys.argv[2]
contexts, named_in = set(), {}
for arg in sys.argv[3:]:
    name, _, files = arg.partition(':')
    contexts.add(name)
    if files:
        named_in[name] = ''.join(open(f, encoding='utf-8').read() for f in files.split(','))
# lupdate writes a carriage return as <byte value="xd"/>; as a character reference it stays one.
source = open(ts_path, encoding='utf-8').read().replace('<byte value="xd"/>', '&#13;')
texts = {}
for context in ET.fromstring(source).iter('context'):
    name = context.findtext('name')
    if name not in contexts:
        continue
    for message in context.iter('message'):
        translation = message.find('translation')
        if translation is None or translation.get('type') in ('unfinished', 'vanished', 'obsolete'):
            continue
        source_text = message.findtext('source') or ''
        if name in named_in and source_text not in named_in[name]:
            continue
        texts[name + '\x1f' + source_text] = translation.text or ''
missing = contexts - {key.split('\x1f')[0] for key in texts}
if missing:
    sys.exit('texts_from_ts: no translated texts of %s in %s' % (', '.join(sorted(missing)), ts_path))
with open(out_path, 'w', encoding='utf-8') as out:
    out.write('// Made from %s by web/texts_from_ts.py.\n' % ts_path.split('/')[-1])
    out.write('var VelmoraEnglishTexts = %s;\n' % json.dumps(texts, ensure_ascii=False, sort_keys=True, indent=0))
