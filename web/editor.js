// The page's firework editor: Edit mode beside Play, its controls made from the editor's rows the
// module hands over, undo and redo, files, the design kept in the browser, and a show in a link.
// Linked after page.js into velmora.js.

var velmoraEditor = (function () {
  'use strict';

  // Words of the page alone; the editor's captions come from the program's translation.
  var Words = {
    ja: {
      mode: 'モード', play: 'プレイ', edit: 'エディット',
      undo: '元に戻す', redo: 'やり直す', save: 'ファイルに保存', open: 'ファイルを開く…',
      shareShow: '大会をリンクに', shareFirework: 'この花火をリンクに', copied: 'リンクをアドレス欄に入れました。',
      lasting: '編集中のデータはこのブラウザに保存されます。長く残すには「ファイルに保存」でファイルにしてください。',
      versions: '以前の版', versionsPick: '（選ぶと戻ります）',
      versionSame: '（今と同じ）', versionPart: '（一部が欠けた版）', versionMore: 'ほか%1件',
      restored: '前回編集していたデータを復元しました（%1）。',
      notKept: 'このブラウザにはデータを保存できません。「ファイルに保存」を使ってください。',
      saved: '%1 に保存しました。', downloaded: '%1 をダウンロードしました。',
      warehouseFile: '他のファイルから倉庫へ…', warehouseNo: '番号',
      showData: '大会ﾃﾞｰﾀ',
      linkTitle: 'Link', linkVersion: 'このリンクは、この Velmora が知らない形式で作られています。',
      linkDamaged: 'このリンクの花火データは壊れているか、途中で切れています。',
      linkTooLong: 'このリンクの花火データは大きすぎます。',
      linkKeeps: '今のデータはそのままです。',
      linkOpened: 'リンクの花火データを開きました。',
      clearAsk: 'メモリ上のデータ(0-99)を全て初期化します。よろしいですか？',
      cancel: 'Cancel',
      noTemplate: 'テンプレートの花火ファイル「tovani.std」を読み込めませんでした。',
      noSave: '　[Zandrel.tov]は標準花火ファイルなのでセーブできません。\r別ファイルを選ぶか｢新保存｣を行って下さい。',
      cannotSave: '%1 に保存できませんでした。',
    },
    en: {
      mode: 'Mode', play: 'Play', edit: 'Edit',
      undo: 'Undo', redo: 'Redo', save: 'Save to a file', open: 'Open a file…',
      shareShow: 'Show as a link', shareFirework: 'This firework as a link', copied: 'The link is in the address bar.',
      lasting: 'The design is kept in this browser. For a lasting copy, use "Save to a file".',
      versions: 'Earlier versions', versionsPick: '(choose one to go back to it)',
      versionSame: '(the same)', versionPart: '(not a whole show)', versionMore: '+%1 more',
      restored: 'The design you were editing is back (%1).',
      notKept: 'This browser cannot keep the design. Use "Save to a file".',
      saved: 'Saved as %1.', downloaded: '%1 was downloaded.',
      warehouseFile: 'From another file to the store…', warehouseNo: 'No.',
      showData: 'Show data',
      linkTitle: 'Link', linkVersion: 'This link was made in a form this Velmora does not know.',
      linkDamaged: 'The show in this link is damaged or cut short.',
      linkTooLong: 'The show in this link is too large.',
      linkKeeps: 'The data stays as it is.',
      linkOpened: 'The show of the link is open.',
      clearAsk: 'All the data in memory (0-99) will be reset. Are you sure?',
      cancel: 'Cancel',
      noTemplate: 'The template show file "tovani.std" could not be read.',
      noSave: '　[Zandrel.tov] is the standard show file, so it cannot be saved over.\rChoose another file.',
      cannotSave: '%1 could not be saved.',
    },
  };
  var ShowBytes = 13142, RecordBytes = 130, HeaderFields = [[0, 20], [1, 20], [2, 100]];
  var LinkShow = 1, LinkFirework = 2; // the link's first byte: what follows
  var LongestLink = 40000; // characters; a show's link is under 1,700
  var KeptVersions = 20;
  // Colours 0 to 15 of the standard palette, for the base colour's swatch.
  var Palette = ['#000000', '#000080', '#008000', '#008080', '#800000', '#800080', '#808000', '#c0c0c0',
    '#808080', '#0000ff', '#00ff00', '#00ffff', '#ff0000', '#ff00ff', '#ffff00', '#ffffff'];

  var table = null;
  var editing = false;
  var no = 0; // the firework being edited
  var bars = []; // by bar index: {row, input, box, unit}
  var options = []; // by group: inputs by button index
  var nameBox, list, headerBoxes = [], warehouseName, status, versions;
  var boxNote; // why a typed value was refused, beside its box, until that box is typed in again
  var keptVersions = []; // as last listed
  var past = [], future = []; // the show's bytes before each step, and after each step undone
  var lastStep = ''; // the control and gesture of the last step, which a step of the same merges into
  var gesture = 0; // a new number for every press of a key or pointer, and every run of typing
  var typedIn = null; // the text box of the current run of typing
  var fileName = ''; // the name the show was opened from or saved as
  var keeping = null; // the browser's database, once open; false when it cannot keep anything

  function w(key) {
    return (Words[velmoraPage.language()] || Words.en)[key];
  }
  // A text of the program in the page's language, from its translation.
  function tr(context, text) {
    if (velmoraPage.language() !== 'en') return text;
    return velmoraPage.translation(context, text) || text;
  }
  function plain(caption) {
    return caption.replace(/★/g, '');
  }
  function say(text) {
    status.textContent = text;
  }

  // ---- Talking to the module ----
  function withText(text, call) {
    var size = lengthBytesUTF8(text) + 1;
    var p = Module._malloc(size);
    if (!p) throw new Error('out of memory');
    stringToUTF8(text, p, size);
    try {
      return call(p);
    } finally {
      Module._free(p);
    }
  }
  function withBytes(bytes, call) {
    var p = Module._malloc(bytes.length);
    if (!p) throw new Error('out of memory');
    HEAPU8.set(bytes, p);
    try {
      return call(p);
    } finally {
      Module._free(p);
    }
  }
  function showBytes() {
    return HEAPU8.slice(Module._VelmoraShowBytes(), Module._VelmoraShowBytes() + ShowBytes);
  }
  function putShow(bytes) {
    withBytes(bytes, function (p) { Module._VelmoraPutShow(p); });
  }
  function text(field) {
    return UTF8ToString(Module._VelmoraText(no, field));
  }
  function trimmed(t) {
    return t.replace(/[ \u3000]+$/, '');
  }
  function entryText(n) {
    return (n < 10 ? '0' : '') + n + ':' + UTF8ToString(Module._VelmoraText(n, -1));
  }

  // ---- Building the controls from the rows ----
  function element(tag, attrs, parent) {
    var e = document.createElement(tag);
    for (var k in attrs) {
      if (k === 'text') e.textContent = attrs[k];
      else e.setAttribute(k, attrs[k]);
    }
    if (parent) parent.append(e);
    return e;
  }

  // The editor's rows as the module holds them (web_editor.cpp numbers what it is asked for).
  function readTable() {
    var number = Module._VelmoraTableNumber, words = function (what, n, b) {
      return UTF8ToString(Module._VelmoraTableText(what, n, b || 0));
    };
    var range = function (count, make) {
      var all = [];
      for (var i = 0; i < count; ++i) all.push(make(i));
      return all;
    };
    return {
      groups: range(number(0, 0, 0), function (k) { return { caption: words(0, k), topic: number(1, k, 0) }; }),
      rows: range(number(2, 0, 0), function (k) {
        return { caption: words(1, k), unit: words(2, k), unitWords: words(6, k), bar: number(3, k, 0),
          group: number(4, k, 0),
          min: number(5, k, 0), max: number(6, k, 0), page: number(7, k, 0), kind: number(8, k, 0) };
      }),
      options: range(number(9, 0, 0), function (g) {
        return { group: number(10, g, 0), relaunches: number(11, g, 0) === 1,
          buttons: range(number(12, g, -1), function (b) { return [number(12, g, b), words(3, g, b), words(7, g, b)]; }) };
      }),
      kinds: [words(4, 0), words(4, 1)],
      name: { caption: words(5, 0), bytes: number(13, 0, 0) },
      swatchBar: number(14, 0, 0), rateBar: number(15, 0, 0), ownColours: number(16, 0, 0),
    };
  }

  function build() {
    table = readTable();
    var root = document.getElementById('editor');
    var bar = element('div', { id: 'editor-bar' }, root);
    [['undo', undoStep], ['redo', redoStep], ['save', save], ['shareShow', function () { share(false); }],
      ['shareFirework', function () { share(true); }]].forEach(function (b) {
      var button = element('button', { type: 'button', id: 'editor-' + b[0], 'data-word': b[0] }, bar);
      button.addEventListener('click', b[1]);
    });
    var open = element('label', { class: 'button', id: 'editor-open-label' }, bar);
    element('span', { 'data-word': 'open' }, open);
    var picker = element('input', { type: 'file', id: 'editor-open', accept: '.tov', class: 'hidden-file' }, open);
    picker.addEventListener('change', function () {
      var file = picker.files[0];
      picker.value = '';
      if (file) openFile(file);
    });
    status = element('p', { id: 'editor-status', role: 'status' }, root);
    element('p', { id: 'editor-lasting', 'data-word': 'lasting' }, root);
    var versionsLabel = element('label', { class: 'text-row', id: 'editor-versions-row' }, root);
    element('span', { 'data-word': 'versions' }, versionsLabel);
    versions = element('select', { id: 'editor-versions' }, versionsLabel);
    versions.addEventListener('focus', listVersions);
    versions.addEventListener('change', function () {
      var k = Number(versions.value);
      versions.value = '';
      if (k >= 0) backToVersion(k);
    });

    var body = element('div', { id: 'editor-body' }, root);
    var side = element('div', { id: 'editor-side' }, body);
    element('label', { for: 'editor-list', 'data-tr': 'FrmList\u001f花火選択' }, side);
    list = element('select', { id: 'editor-list', size: '8' }, side);
    for (var n = 0; n < 100; ++n) element('option', { value: String(n) }, list);
    list.addEventListener('change', function () { select(Number(list.value)); });
    var clear = element('button', { type: 'button', id: 'editor-clear', 'data-tr': 'FrmList\u001f初期化' }, side);
    clear.addEventListener('click', clearFromTemplate);

    var store = element('fieldset', { id: 'editor-warehouse' }, side);
    element('legend', { 'data-tr': 'FrmList\u001f★倉庫★' }, store);
    warehouseName = element('output', { id: 'editor-warehouse-name' }, store);
    var toStore = element('button', { type: 'button', id: 'editor-to-store', 'data-tr': 'FrmList\u001f倉庫へｺﾋﾟｰ' }, store);
    toStore.addEventListener('click', function () {
      Module._VelmoraToWarehouse(no);
      refreshWarehouse();
    });
    var fromStore = element('button', { type: 'button', id: 'editor-from-store',
      'data-tr': 'FrmList\u001f倉庫からｺﾋﾟｰ' }, store);
    fromStore.addEventListener('click', function () {
      step('store', function () { Module._VelmoraFromWarehouse(no); });
      fill();
      relaunch();
    });
    var otherLabel = element('label', { class: 'button' }, store);
    element('span', { 'data-word': 'warehouseFile' }, otherLabel);
    var other = element('input', { type: 'file', id: 'editor-store-file', accept: '.tov', class: 'hidden-file' },
      otherLabel);
    var otherNoLabel = element('label', {}, store);
    element('span', { 'data-word': 'warehouseNo' }, otherNoLabel);
    var otherNo = element('input', { type: 'number', id: 'editor-store-no', min: '0', max: '99', value: '0' },
      otherNoLabel);
    other.addEventListener('change', function () {
      var file = other.files[0];
      other.value = '';
      if (file) warehouseFromFile(file, Number(otherNo.value));
    });

    var data = element('fieldset', { id: 'editor-show-data' }, side);
    element('legend', { 'data-tr': 'FrmList\u001f大会ﾃﾞｰﾀ設定' }, data);
    ['大会名', '作者', 'ひとこと'].forEach(function (caption, k) {
      var label = element('label', { class: 'text-row' }, data);
      element('span', { 'data-tr': 'FrmTk\u001f' + caption }, label);
      var box = element('input', { type: 'text', id: 'editor-header-' + k, 'data-caption': caption }, label);
      bindText(box, k, HeaderFields[k][1]);
      headerBoxes.push(box);
    });

    var groups = element('div', { id: 'editor-groups' }, body);
    var nameLabel = element('label', { class: 'text-row', id: 'editor-name-row' }, groups);
    element('span', { 'data-tr': 'FrmCmd\u001f' + table.name.caption }, nameLabel);
    nameBox = element('input', { type: 'text', id: 'editor-name', 'data-caption': table.name.caption }, nameLabel);
    bindText(nameBox, -1, table.name.bytes);

    var frames = table.groups.map(function (g, k) {
      var set = element('fieldset', { class: 'group', id: 'editor-group-' + k }, groups);
      element('legend', { 'data-tr': 'FrmCmd\u001f' + g.caption }, set);
      return set;
    });
    table.options.forEach(function (o, g) {
      var group = element('div', { role: 'radiogroup', class: 'options', id: 'editor-options-' + g,
        'data-group': String(g) }, frames[o.group]);
      options[g] = [];
      o.buttons.forEach(function (b) {
        var label = element('label', { class: 'option', 'data-tip': b[2] }, group);
        var input = element('input', { type: 'radio', name: 'editor-option-' + g, value: String(b[0]) }, label);
        element('span', { 'data-tr': 'FrmCmd\u001f' + b[1] }, label);
        options[g][b[0]] = input;
        input.addEventListener('change', function () {
          if (!input.checked) return;
          step('option' + g, function () { Module._VelmoraSetOption(no, g, b[0]); });
          followers();
          if (o.relaunches) relaunch();
        });
      });
    });
    table.rows.forEach(function (r) {
      var row = element('div', { class: 'row' }, frames[r.group]);
      var id = 'editor-bar-' + r.bar;
      element('label', { for: id, id: id + '-caption', 'data-tr': 'FrmCmd\u001f' + r.caption }, row);
      // A text box, not type=number: its spinner would be a second bar, the wheel would change it in
      // passing, and a browser that cannot read what was typed hands over "" instead of the text.
      // Phones' number pads (iOS's) have no minus key, so a row that goes below 0 gets the keyboard.
      var box = element('input', { type: 'text', class: 'box kind-' + r.kind, id: 'editor-value-' + r.bar,
        'aria-labelledby': id + '-caption', inputmode: r.min < 0 ? 'text' : 'numeric', enterkeyhint: 'done',
        autocomplete: 'off', spellcheck: 'false' }, row);
      var unit = element('span', { class: 'unit', 'data-unit': r.unit }, row);
      var input = element('input', { type: 'range', id: id, min: String(r.min), max: String(r.max), step: '1',
        value: String(Math.min(Math.max(0, r.min), r.max)) }, row);
      var b = bars[r.bar] = { row: r, input: input, box: box, unit: unit };
      input.addEventListener('keydown', function (e) { pageKeys(e, r, input); });
      input.addEventListener('input', function () { barChanged(r, input); });
      bindBox(b);
    });
    bars[table.swatchBar].unit.classList.add('swatch');
    boxNote = element('p', { class: 'box-note', id: 'editor-box-note', hidden: '' }, groups);

    // Every press of a key or a pointer starts a gesture; what it changes is one step.
    root.addEventListener('pointerdown', function () { ++gesture; }, true);
    // A refusal's note stands over the row below until the person types or points again.
    root.addEventListener('input', function () { boxNote.hidden = true; }, true);
    root.addEventListener('pointerdown', function () { boxNote.hidden = true; }, true);
    // In a text box, the run of typing is the gesture.
    root.addEventListener('keydown', function (e) { if (!e.repeat && e.target.type !== 'text') ++gesture; }, true);
    document.addEventListener('keydown', undoKeys);
    root.addEventListener('dragover', function (e) { e.preventDefault(); });
    relabel();
  }

  // PageUp and PageDown move a bar by its page step, down and up as on the desktop; the arrows,
  // Home and End are the browser's own.
  function pageKeys(e, r, input) {
    if (e.key !== 'PageUp' && e.key !== 'PageDown') return;
    e.preventDefault();
    var v = input.valueAsNumber + (e.key === 'PageUp' ? -r.page : r.page);
    input.value = String(Math.min(r.max, Math.max(r.min, v)));
    barChanged(r, input);
  }

  function barChanged(r, input) {
    var v = input.valueAsNumber;
    step('bar' + r.bar, function () { Module._VelmoraSetRow(no, r.bar, v); });
    bars[r.bar].box.value = String(v);
    followers();
    relaunch();
  }

  // A value box takes a typed number: Enter or leaving the box makes it one step, Esc gives the
  // value back; what is not a whole number of the row's range is refused, and the box says so.
  function bindBox(b) {
    var box = b.box;
    box.addEventListener('keydown', function (e) {
      // While an input method composes, its Enter takes the characters and its Esc drops them.
      if (e.isComposing || e.keyCode === 229) return;
      if (e.key === 'Enter') {
        commitBox(b);
        box.select();
      } else if (e.key === 'Escape') {
        box.value = shown(Module._VelmoraRowValue(no, b.row.bar));
        box.select();
      } else {
        return;
      }
      e.preventDefault();
    });
    // Leaving the box takes the value; "change" is not listened to, as a browser may send it for the
    // Enter that ends an input method's composition.
    box.addEventListener('blur', function () { commitBox(b); });
    box.addEventListener('animationend', function () { box.classList.remove('refused'); });
  }

  // What was typed as a number, NaN for anything else, as the desktop's boxes read it: an input
  // method's full-width digits and signs as the plain ones, the minus sign as a hyphen, a point for
  // the decimals (as the box shows them).
  function typedNumber(t) {
    var typed = t.normalize('NFKC').trim().replace(/\u2212/g, '-');
    return /^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)(e[+-]?[0-9]+)?$/i.test(typed) ? Number(typed) : NaN;
  }

  function commitBox(b) {
    var r = b.row, box = b.box, now = Module._VelmoraRowValue(no, r.bar);
    var was = shown(now);
    if (box.value === was) return;
    // Taken within the range as typed (130.4 is past 130); the record keeps a fraction where its
    // field does, else the nearest whole number (a half away from 0).
    var typed = typedNumber(box.value);
    var taken = Module._VelmoraTypeRow(no, r.bar, typed, 0);
    if (taken === 0) {
      box.value = was; // the value it has, written another way, changes nothing
    } else if (taken > 0) {
      ++gesture; // each value typed is a step of its own
      step('typed' + r.bar, function () { Module._VelmoraTypeRow(no, r.bar, typed, 1); });
      var v = Module._VelmoraRowValue(no, r.bar);
      b.input.value = String(Math.min(r.max, Math.max(r.min, roundEven(v)))); // as for a fraction from a file
      box.value = shown(v);
      boxNote.hidden = true;
      followers();
      relaunch();
    } else {
      box.value = was;
      // No sound: the box flashes, and a note under it and the editor's status line (which screen
      // readers read out) say why.
      box.classList.remove('refused');
      void box.offsetWidth; // a second refusal flashes again
      box.classList.add('refused');
      var why = tr('FrmCmd', '次の範囲の数を入れてください。') + '\n' + rowTip(r);
      boxNote.textContent = why;
      box.parentElement.append(boxNote);
      boxNote.hidden = false;
      say(why);
    }
  }

  // What a row's tooltip says, as the desktop's: its name in whole words, its range, its unit in words.
  function rowTip(r) {
    var name = velmoraPage.language() === 'en' ? velmoraPage.translation('FrmCmdWhole', r.caption) : null;
    var tip = tr('FrmCmd', '%1：%2 から %3').replace('%1', name || tr('FrmCmd', r.caption))
      .replace('%2', String(r.min)).replace('%3', String(r.max));
    return r.unitWords ? tip + ' ' + tr('FrmCmdWhole', r.unitWords) : tip;
  }

  // A text box bound to a field of `bytes` bytes: an edit is fitted as the desktop's boxes fit it,
  // and one cut at the limit says so.
  function bindText(box, field, bytes) {
    var before = '';
    box.addEventListener('focus', function () { before = box.value; });
    box.addEventListener('input', function () {
      var cursor = withText(before, function (b) {
        return withText(box.value, function (a) {
          return Module._VelmoraFitEdit(b, a, box.selectionStart || 0, bytes);
        });
      });
      if (cursor < 0) {
        box.value = before;
      } else {
        var fitted = UTF8ToString(Module._VelmoraFitText());
        if (fitted !== box.value) {
          box.value = fitted;
          box.setSelectionRange(cursor, cursor);
        }
      }
      if (cursor < 0 || Module._VelmoraFitCut()) say(limitText(box.getAttribute('data-caption'), bytes, field));
      if (box.value === before) return;
      before = box.value;
      if (typedIn !== box) {
        typedIn = box;
        ++gesture;
      }
      var value = box.value;
      step('text' + field, function () {
        withText(value, function (p) { Module._VelmoraSetText(no, field, p); });
      });
      if (field < 0) list.options[no].textContent = entryText(no);
      else velmoraPage.showInfo();
    });
    box.addEventListener('blur', function () { typedIn = null; });
  }

  function limitText(caption, bytes, field) {
    var name = tr(field < 0 ? 'FrmCmd' : 'FrmTk', caption);
    return tr('FieldLimit', '%1は半角%2文字（全角%3文字）までです。').replace('%1', name)
      .replace('%2', String(bytes)).replace('%3', String(bytes / 2));
  }

  // Captions in the page's language.
  function relabel() {
    if (!table) return;
    var root = document.getElementById('editor');
    root.querySelectorAll('[data-tr]').forEach(function (e) {
      var parts = e.getAttribute('data-tr').split('\u001f');
      e.textContent = tr(parts[0], parts[1]);
    });
    root.querySelectorAll('[data-word]').forEach(function (e) { e.textContent = w(e.getAttribute('data-word')); });
    root.querySelectorAll('[data-unit]').forEach(function (e) {
      var unit = e.getAttribute('data-unit');
      e.textContent = unit === '-' ? '' : tr('FrmCmd', unit);
    });
    root.setAttribute('aria-label', tr('FrmCmd', '花火設定'));
    list.setAttribute('aria-label', tr('FrmList', '花火選択'));
    table.options.forEach(function (o, g) {
      var caption = plain(tr('FrmCmd', table.groups[o.group].caption));
      document.getElementById('editor-options-' + g).setAttribute('aria-label', caption);
    });
    // An option's short caption, and its button, are explained in whole words.
    root.querySelectorAll('[data-tip]').forEach(function (e) {
      var tip = tr('FrmCmdWhole', e.getAttribute('data-tip'));
      e.setAttribute('title', tip);
      e.querySelector('input').setAttribute('title', tip);
    });
    bars.forEach(function (b) {
      var kind = table.kinds[b.row.kind];
      var tip = rowTip(b.row) + (kind ? '\n' + tr('FrmCmd', kind) : '');
      b.box.setAttribute('title', tip);
      b.input.setAttribute('title', tip);
    });
    var modes = document.getElementById('mode-switch');
    if (modes) {
      modes.querySelector('legend').textContent = w('mode');
      modes.querySelector('[data-mode=play]').textContent = tr('Form1', 'プレイモード');
      modes.querySelector('[data-mode=edit]').textContent = tr('Form1', 'エディットモード(リピート再生)');
    }
    if (editing) listVersions(); // in the page's language
  }

  // ---- Filling the controls from the show ----
  function shown(v) {
    return String(Number(v.toPrecision(7)) + 0);
  }
  // Halves to the even neighbour, as the desktop's bars round.
  function roundEven(v) {
    var r = Math.round(v);
    return Math.abs(v % 1) === 0.5 && r % 2 !== 0 ? r - 1 : r;
  }

  // Every control from firework `no`, as the desktop's editor sets them: the bar stands at the
  // nearest whole number it has, the box shows the value the firework has (a fraction, or a value
  // beyond the bar), and the record keeps it until that row is changed.
  function fill() {
    if (boxNote) boxNote.hidden = true;
    bars.forEach(function (b) {
      var r = b.row, v = Module._VelmoraRowValue(no, r.bar);
      b.input.value = String(isNaN(v) ? 0 : Math.min(r.max, Math.max(r.min, roundEven(v))));
      b.box.value = shown(v);
    });
    options.forEach(function (inputs, g) { inputs[Module._VelmoraOptionValue(no, g)].checked = true; });
    nameBox.value = text(-1);
    headerBoxes.forEach(function (box, k) { box.value = text(k); });
    for (var n = 0; n < 100; ++n) list.options[n].textContent = entryText(n);
    list.value = String(no);
    followers();
    refreshWarehouse();
  }

  // What other controls follow: the rate needs two widths that differ, the many-colour effects
  // leave the base colour no say.
  function followers() {
    var first = Module._VelmoraRowValue(no, 22), last = Module._VelmoraRowValue(no, 23);
    bars[table.rateBar].input.disabled = bars[table.rateBar].box.disabled = first === last;
    var own = Module._VelmoraOptionValue(no, 2) >= table.ownColours;
    var swatch = bars[table.swatchBar];
    swatch.input.disabled = swatch.box.disabled = own;
    swatch.unit.style.visibility = own ? 'hidden' : 'visible';
    var colour = Module._VelmoraRowValue(no, table.swatchBar);
    swatch.unit.style.background = Palette[colour >= 0 && colour < 16 ? colour : 0];
  }

  function refreshWarehouse() {
    warehouseName.textContent = UTF8ToString(Module._VelmoraWarehouseName());
  }

  // ---- Edit mode ----
  function relaunch() {
    if (!editing) return;
    Module._VelmoraEdit(velmoraPage.now(), no);
    velmoraPage.runClock();
  }

  function select(n) {
    no = n;
    fill();
    relaunch();
  }

  function setMode(edit) {
    editing = edit;
    document.getElementById('editor').hidden = !edit;
    var radio = document.querySelector('input[name="mode"][value="' + (edit ? 'edit' : 'play') + '"]');
    if (radio) radio.checked = true;
    if (edit) {
      fill();
      relaunch();
      listVersions();
    } else {
      velmoraPage.restartShow();
    }
  }

  // ---- Undo and redo ----
  // Runs `change` as a step of the history: the show as it was goes onto the history, unless the
  // change belongs to the same gesture on the same control as the step before (a drag, a held key,
  // a run of typing), which it joins.
  function step(control, change) {
    if (control.indexOf('text') !== 0) typedIn = null; // another control ends a run of typing
    var key = control + ':' + gesture;
    var before = showBytes();
    var fresh = key !== lastStep;
    change();
    if (fresh) {
      past.push(before);
      if (past.length > 200) past.shift();
      future = [];
      lastStep = key;
    }
    keep(fresh);
    updateButtons();
  }

  function restore(from, to) {
    if (!from.length) return;
    to.push(showBytes());
    putShow(from.pop());
    lastStep = '';
    fill();
    relaunch();
    keep(true); // what was undone or redone stays among the versions
    updateButtons();
  }
  function undoStep() {
    restore(past, future);
  }
  function redoStep() {
    restore(future, past);
  }
  function updateButtons() {
    document.getElementById('editor-undo').disabled = !past.length;
    document.getElementById('editor-redo').disabled = !future.length;
  }

  function undoKeys(e) {
    if (!editing || !(e.ctrlKey || e.metaKey) || e.altKey) return;
    var key = e.key.toLowerCase();
    if (key === 'z' && !e.shiftKey) undoStep();
    else if ((key === 'z' && e.shiftKey) || (key === 'y' && !e.shiftKey)) redoStep();
    else return;
    e.preventDefault();
  }

  // A new show in memory (a file, a link, the template): the history starts again from it.
  function newShow() {
    past = [];
    future = [];
    lastStep = '';
    no = 0;
    updateButtons();
  }

  // ---- Files ----
  function isStandardName(name) {
    return name.toLowerCase() === 'zandrel.tov';
  }

  function suggestedName() {
    return fileName && !isStandardName(fileName) ? fileName : 'velmora.tov';
  }

  async function save() {
    var bytes = showBytes();
    var name = suggestedName();
    if (typeof window.showSaveFilePicker === 'function') {
      var handle;
      try {
        handle = await window.showSaveFilePicker({ suggestedName: name,
          types: [{ description: 'Velmora', accept: { 'application/octet-stream': ['.tov'] } }] });
      } catch (e) {
        return; // the user cancelled the picker
      }
      if (isStandardName(handle.name)) {
        velmoraPage.message('No Save', w('noSave'));
        return;
      }
      try {
        var out = await handle.createWritable();
        await out.write(bytes);
        await out.close();
      } catch (e) {
        velmoraPage.message('Save', w('cannotSave').replace('%1', handle.name) + '\n' + e.message);
        return;
      }
      fileName = handle.name;
      say(w('saved').replace('%1', handle.name));
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    say(w('downloaded').replace('%1', name));
  }

  function openFile(file) {
    return velmoraPage.openFile(file);
  }

  // The page opened a show: its own as it starts, or one the user chose or dropped, which then is
  // the design kept here. Editing goes on with it from firework 0.
  function opened(name, chosen) {
    fileName = name;
    newShow();
    if (chosen) keep(true);
    if (editing) setMode(true);
  }

  async function warehouseFromFile(file, n) {
    var bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      velmoraPage.cannotRead(file.name);
      return;
    }
    if (bytes.length < ShowBytes || !(n >= 0 && n <= 99)) {
      var reason = bytes.length < ShowBytes ? 'ファイルが短すぎます（花火データファイルではないか、壊れています）。' : '';
      velmoraPage.message('Load', '　' + file.name + '\n' + tr('FileError', reason));
      return;
    }
    var at = 142 + RecordBytes * Math.floor(n);
    withBytes(bytes.subarray(at, at + RecordBytes), function (p) { Module._VelmoraRecordToWarehouse(p); });
    refreshWarehouse();
  }

  async function clearFromTemplate() {
    if (!(await velmoraPage.confirm('Clear', tr('FrmList', w('clearAsk'))))) return;
    var bytes = await velmoraPage.fetchBytes('tovani.std');
    if (!bytes || bytes.length !== ShowBytes) {
      velmoraPage.message('Clear', w('noTemplate'));
      return;
    }
    step('clear', function () { putShow(bytes); });
    no = 0;
    fill();
    relaunch();
  }

  // ---- Keeping the design in the browser ----
  function database() {
    if (keeping !== null) return Promise.resolve(keeping);
    return new Promise(function (resolve) {
      var request;
      try {
        request = indexedDB.open('velmora', 1);
      } catch (e) {
        keeping = false;
        resolve(false);
        return;
      }
      request.onupgradeneeded = function () { request.result.createObjectStore('designs'); };
      request.onsuccess = function () {
        keeping = request.result;
        resolve(keeping);
      };
      request.onerror = function () {
        keeping = false;
        resolve(false);
      };
    });
  }
  // The page's own design: each page (a show's page of a site, the player) keeps its own.
  function keptKey() {
    return location.pathname;
  }

  function transaction(mode, work) {
    return database().then(function (db) {
      if (!db) return Promise.reject(new Error('no storage'));
      return new Promise(function (resolve, reject) {
        var t = db.transaction('designs', mode);
        var result = work(t.objectStore('designs'));
        t.oncomplete = function () { resolve(result.result); };
        t.onerror = t.onabort = function () { reject(t.error || new Error('not kept')); };
      });
    });
  }

  var persistAsked = false;
  var keepFailed = false;
  // The show as it now is, with its last versions: `newVersion` when the change began a step or
  // replaced the show, so that the show as it was becomes a version.
  function keep(newVersion) {
    var design = { bytes: showBytes(), no: no, editing: editing, name: fileName, time: Date.now() };
    if (!persistAsked && navigator.storage && navigator.storage.persist) {
      persistAsked = true;
      navigator.storage.persist().catch(function () { /* the browser decides */ });
    }
    return transaction('readwrite', function (store) {
      var get = store.get(keptKey());
      get.onsuccess = function () {
        var old = get.result;
        var versions = old ? old.versions || [] : [];
        if (old && newVersion) versions = versions.concat([{ bytes: old.bytes, time: old.time }]).slice(-KeptVersions);
        design.versions = versions;
        store.put(design, keptKey());
      };
      return get;
    }).then(function () {
      keepFailed = false;
      showVersions(design);
    }, function () {
      if (!keepFailed) say(w('notKept'));
      keepFailed = true;
    });
  }

  // The kept versions, newest first, in the picker, each with what it holds that the show now does
  // not (a short line; the whole of it for a tooltip and a screen reader); choosing one brings it
  // back as a step of the history, so that it can be undone in turn.
  function listVersions() {
    return kept().then(showVersions);
  }
  function versionChanges(bytes, fireworks, fields) {
    return withBytes(bytes, function (p) {
      return withText(w('versionMore'), function (more) {
        return UTF8ToString(Module._VelmoraVersionChanges(p, fireworks, fields, more));
      });
    }).replace(/\x01([0-9A-F]{8})/g, function (m, bits) { return floatText(parseInt(bits, 16)); });
  }
  // A float (its bits) as the show's text form writes it: the fewest digits that read back as the
  // same float, fixed or with an exponent, whichever is shorter (to_chars' choice on the desktop).
  function floatText(bits) {
    var v = new Float32Array(new Uint32Array([bits]).buffer)[0];
    if (v !== v) return 'nan';
    if (!isFinite(v)) return v > 0 ? 'inf' : '-inf';
    if (v === 0) return 1 / v < 0 ? '-0' : '0';
    var e;
    for (var p = 1; p < 10; ++p) {
      e = v.toExponential(p - 1);
      if (Math.fround(Number(e)) === v) break;
    }
    // Exactly halfway between two texts of that many digits, to_chars takes the even one.
    var exact = v.toExponential(99), all = exact.replace(/^-|\.|e.*$/g, '');
    if (/^50*$/.test(all.slice(p)) && all[p - 1] % 2 === 0) {
      var down = (v < 0 ? '-' : '') + all[0] + (p > 1 ? '.' + all.slice(1, p) : '') + 'e' + exact.split('e')[1];
      if (Math.fround(Number(down)) === v) e = down;
    }
    var m = /^(-?)(\d)(?:\.(\d+))?e([+-])(\d+)$/.exec(e);
    var digits = m[2] + (m[3] || ''), power = Number(m[4] + m[5]);
    var fixed = power < 0 ? '0.' + '0'.repeat(-power - 1) + digits
      : power + 1 >= digits.length ? BigInt(Math.abs(v)).toString() // a whole number: all its digits
        : digits.slice(0, power + 1) + '.' + digits.slice(power + 1);
    var scientific = m[2] + (m[3] ? '.' + m[3] : '') + 'e' + m[4] + (m[5].length < 2 ? '0' : '') + m[5];
    return m[1] + (fixed.length <= scientific.length ? fixed : scientific);
  }
  function showVersions(design) {
    keptVersions = design && design.versions ? design.versions.slice().reverse() : [];
    versions.replaceChildren();
    element('option', { value: '', text: w('versionsPick') }, versions);
    keptVersions.forEach(function (v, k) {
      var when = new Date(v.time).toLocaleString(velmoraPage.language());
      var whole = v.bytes && v.bytes.length === ShowBytes;
      var brief = whole ? versionChanges(v.bytes, 2, 2) || w('versionSame') : w('versionPart');
      var all = whole ? versionChanges(v.bytes, 10, 12) || w('versionSame') : brief;
      element('option', { value: String(k), text: when + ' — ' + brief, title: when + ' — ' + all,
        'aria-label': when + ' — ' + all }, versions);
    });
  }
  function backToVersion(k) {
    var v = keptVersions[k];
    if (!v || !v.bytes || v.bytes.length !== ShowBytes) return;
    ++gesture;
    step('version', function () { putShow(v.bytes); });
    fill();
    relaunch();
    velmoraPage.showInfo();
  }

  function kept() {
    return transaction('readonly', function (store) { return store.get(keptKey()); })
      .catch(function () { return undefined; });
  }

  // ---- A show in a link ----
  function toBase64Url(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; ++i) s += String.fromCharCode(bytes[i]);
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    var s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    var bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  async function deflate(bytes) {
    var stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }
  // At most `limit` bytes inflated: a stream that would give more is cut off as soon as it does.
  // Null for a damaged or truncated stream, 'long' for one too long.
  async function inflate(bytes, limit) {
    var reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    var out = new Uint8Array(limit), size = 0;
    for (;;) {
      var part;
      try {
        part = await reader.read();
      } catch (e) {
        return null;
      }
      if (part.done) return out.subarray(0, size);
      if (size + part.value.length > limit) {
        reader.cancel().catch(function () { /* gone */ });
        return 'long';
      }
      out.set(part.value, size);
      size += part.value.length;
    }
  }

  async function share(oneFirework) {
    var payload = oneFirework ? HEAPU8.slice(Module._VelmoraFireworkBytes(no), Module._VelmoraFireworkBytes(no) +
      RecordBytes) : showBytes();
    var packed = await deflate(payload);
    var all = new Uint8Array(packed.length + 1);
    all[0] = oneFirework ? LinkFirework : LinkShow;
    all.set(packed, 1);
    var link = location.href.split('#')[0] + '#' + toBase64Url(all);
    window.history.replaceState(null, '', link);
    sharedLink = link;
    try {
      await navigator.clipboard.writeText(link);
    } catch (e) {
      // no clipboard: the address bar holds it
    }
    say(w('copied'));
    return link;
  }
  var sharedLink = '';

  // What the address's fragment holds: {show} or {firework}, or {refused: reason}; null for none.
  async function readLink(fragment) {
    if (!fragment) return null;
    if (fragment.length > LongestLink) return { refused: w('linkTooLong') };
    var bytes = fromBase64Url(fragment);
    if (!bytes || bytes.length < 2) return { refused: w('linkDamaged') };
    var size = bytes[0] === LinkShow ? ShowBytes : bytes[0] === LinkFirework ? RecordBytes : 0;
    if (!size) return { refused: w('linkVersion') };
    var inflated = await inflate(bytes.subarray(1), size);
    if (inflated === 'long') return { refused: w('linkTooLong') };
    if (!inflated || inflated.length !== size) return { refused: w('linkDamaged') };
    return bytes[0] === LinkShow ? { show: inflated } : { firework: inflated };
  }

  function refuseLink(reason) {
    velmoraPage.message(w('linkTitle'), reason + '\n' + w('linkKeeps'));
  }

  // ---- What the page calls ----
  var link = null; // the link read as the page opened, until the show starts

  // Before the first click: a link is read at once, so that a refused one says so.
  async function prepare() {
    build();
    link = await readLink(location.hash.replace(/^#/, ''));
    if (link && link.refused) {
      refuseLink(link.refused);
      link = null;
    }
    window.addEventListener('hashchange', async function () {
      var fresh = await readLink(location.hash.replace(/^#/, ''));
      if (!fresh || location.href === sharedLink) return;
      if (fresh.refused) refuseLink(fresh.refused);
      else applyLink(fresh);
    });
  }

  function applyLink(got) {
    if (got.show) {
      putShow(got.show);
      fileName = '';
      newShow();
      velmoraPage.showInfo();
      keep(true);
      setMode(editing);
    } else {
      step('link', function () { withBytes(got.firework, function (p) { Module._VelmoraPutFirework(no, p); }); });
      setMode(true);
    }
    say(w('linkOpened'));
  }

  // The show has started with the page's own show: a link, else the design kept here, takes its place.
  async function started() {
    if (link) {
      var got = link;
      link = null;
      applyLink(got);
      return;
    }
    var design = await kept();
    if (design && design.bytes && design.bytes.length === ShowBytes) {
      putShow(design.bytes);
      fileName = design.name || '';
      no = design.no >= 0 && design.no < 100 ? design.no : 0;
      velmoraPage.showInfo();
      var when = new Date(design.time).toLocaleString(velmoraPage.language());
      if (design.editing) setMode(true);
      else velmoraPage.restartShow();
      say(w('restored').replace('%1', when));
      velmoraPage.notice(w('restored').replace('%1', when));
    }
  }

  return {
    prepare: prepare,
    started: started,
    relabel: relabel,
    opened: opened,
    setMode: setMode,
    editing: function () { return editing; },
    current: function () { return no; },
    showBytes: showBytes,
    share: share,
    readLink: readLink,
    undo: undoStep,
    redo: redoStep,
  };
})();
