#!/usr/bin/env python3
"""Writes the benchmark's input documents: one Japanese HTML page, cut at
1 MiB, 10 MiB and 100 MiB, each in Shift_JIS, EUC-JP and UTF-8; and a
directory of 10,000 small pages (pages/), 2 to 50 KiB, the three codes in
turn.

The page is built in Unicode from a fixed seed, block by block, and every
block is encoded with Python's own codecs (cp932, euc_jp, utf-8), so the
three codes carry the same text and every size is a prefix of the next.
The small pages come from a seed of their own, with sizes spread evenly on
a logarithmic scale (as many pages of 2 to 10 KiB as of 10 to 50 KiB).
A stamp file records how the documents were made; when it matches, the
documents already there are kept.

Usage: gen_docs.py OUTPUT_DIR
"""

import hashlib
import os
import random
import sys

SEED = 20240601
SIZES = [("1MB", 1 << 20), ("10MB", 10 << 20), ("100MB", 100 << 20)]
PAGES_SEED = 20240602
PAGE_COUNT = 10000
PAGE_MIN, PAGE_MAX = 2 << 10, 50 << 10
PAGE_FILL_SLACK = 64  # a comment block is shorter: pages end this close to their size
CODES = [
    # (file tag, Python codec, charset named by the META tag)
    ("sjis", "cp932", "Shift_JIS"),
    ("euc", "euc_jp", "EUC-JP"),
    ("utf8", "utf-8", "UTF-8"),
]

# Only characters of JIS X 0208 that the three codecs map alike: no wave
# dash, long dashes, minus or double bar, whose Unicode mappings differ
# between cp932 and euc_jp.
NOUNS = [
    "東京", "大阪", "京都", "北海道", "沖縄", "新幹線", "駅前", "図書館", "公園",
    "会社", "学校", "病院", "市役所", "天気予報", "桜", "紅葉", "温泉", "旅館",
    "料理", "寿司", "天ぷら", "お茶", "日本語", "文字コード", "変換", "文書",
    "ホームページ", "コンピュータ", "ソフトウェア", "インターネット", "メール",
    "キーボード", "プリンタ", "画面", "ファイル", "ディレクトリ", "プログラム",
    "山田さん", "鈴木先生", "田中部長", "子供たち", "研究者", "利用者",
    "春", "夏", "秋", "冬", "朝", "夕方", "週末", "来月", "昨年",
]
VERBS = [
    "を見ました", "に行きます", "を読んでいます", "について話しました",
    "を作りました", "を調べています", "が好きです", "を楽しみにしています",
    "を変換します", "を保存しました", "を印刷してください", "が届きました",
    "を確認してください", "について考えています", "を手伝いました",
]
LINKERS = ["そして、", "しかし、", "また、", "それから、", "ところで、", "実は、", ""]
ENDINGS = ["。", "。", "。", "！", "？", "。"]
ADJECTIVES = ["新しい", "古い", "大きな", "小さな", "静かな", "にぎやかな", "便利な", "きれいな"]
# Entities of every kind the renderer resolves: the ones the scanner takes
# itself, table names, decimal and hexadecimal references.
ENTITIES = [
    "&amp;", "&lt;", "&gt;", "&quot;", "&copy;", "&nbsp;", "&reg;", "&#169;",
    "&#12354;", "&#x3044;", "&#x30A2;", "&alpha;", "&beta;", "&hellip;",
    "&times;", "&divide;", "&rarr;", "&larr;", "&deg;", "&sect;",
]
ASCII_WORDS = ["HTML", "Shift_JIS", "EUC-JP", "UTF-8", "CP932", "version", "1.71", "OK"]


def sentence(rng):
    parts = [rng.choice(LINKERS)]
    if rng.random() < 0.4:
        parts.append(rng.choice(ADJECTIVES))
    parts.append(rng.choice(NOUNS))
    if rng.random() < 0.5:
        parts.append("と")
        parts.append(rng.choice(NOUNS))
    if rng.random() < 0.15:
        parts.append(" " + rng.choice(ASCII_WORDS) + " ")
    if rng.random() < 0.12:
        parts.append(rng.choice(ENTITIES))
    parts.append(rng.choice(VERBS))
    parts.append(rng.choice(ENDINGS))
    return "".join(parts)


def inline_text(rng, n):
    """n sentences with the odd link, image and line break among them."""
    out = []
    for _ in range(n):
        r = rng.random()
        if r < 0.08:
            k = rng.randrange(100000)
            out.append('<A HREF="http://www.example.jp/page%d.html">%sのページ</A>' % (k, rng.choice(NOUNS)))
        elif r < 0.12:
            out.append('<A HREF="#sec%d">%s</A>' % (rng.randrange(1000), rng.choice(NOUNS)))
        elif r < 0.16:
            k = rng.randrange(100000)
            out.append('<IMG SRC="img/photo%d.jpg" ALT="%sの写真" WIDTH=120 HEIGHT=90>' % (k, rng.choice(NOUNS)))
        elif r < 0.19:
            out.append("<BR>")
        elif r < 0.23:
            out.append("<B>%s</B>" % rng.choice(NOUNS))
        out.append(sentence(rng))
    return "\n".join(out)


def paragraph(rng):
    align = ""
    r = rng.random()
    if r < 0.1:
        align = ' ALIGN="right"'
    elif r < 0.2:
        align = " align=center"
    return "<P%s>\n%s\n</P>\n" % (align, inline_text(rng, rng.randint(2, 8)))


def list_block(rng, depth=0):
    tag = rng.choice(["UL", "OL"])
    items = []
    for _ in range(rng.randint(2, 6)):
        item = "<LI>" + inline_text(rng, rng.randint(1, 2))
        if depth < 2 and rng.random() < 0.2:
            item += "\n" + list_block(rng, depth + 1)
        items.append(item)
    return "<%s>\n%s\n</%s>\n" % (tag, "\n".join(items), tag)


def table_block(rng):
    cols = rng.randint(2, 5)
    rows = ["<TR>" + "".join("<TH>%s</TH>" % rng.choice(NOUNS) for _ in range(cols)) + "</TR>"]
    for _ in range(rng.randint(2, 8)):
        cells = []
        for _ in range(cols):
            if rng.random() < 0.3:
                cells.append("<TD ALIGN=right>%d</TD>" % rng.randrange(1000000))
            else:
                cells.append("<TD>%s</TD>" % sentence(rng))
        rows.append("<TR>" + "".join(cells) + "</TR>")
    return '<TABLE BORDER=1 WIDTH="90%%">\n<CAPTION>%sの一覧</CAPTION>\n%s\n</TABLE>\n' % (
        rng.choice(NOUNS), "\n".join(rows))


def aligned_block(rng):
    if rng.random() < 0.5:
        return "<CENTER>\n%s\n</CENTER>\n" % inline_text(rng, rng.randint(1, 3))
    align = rng.choice(["center", "right", "left"])
    return '<DIV ALIGN="%s">\n%s\n<HR WIDTH="%d%%">\n</DIV>\n' % (
        align, inline_text(rng, rng.randint(1, 4)), rng.randint(10, 100))


def pre_block(rng):
    lines = []
    for i in range(rng.randint(3, 10)):
        lines.append("%4d:   %-10s  %s  &lt;%d&gt;" % (i + 1, rng.choice(ASCII_WORDS), rng.choice(NOUNS), rng.randrange(100)))
    return "<PRE>\n%s\n</PRE>\n" % "\n".join(lines)


def definition_block(rng):
    body = "".join("<DT>%s\n<DD>%s\n" % (rng.choice(NOUNS), sentence(rng)) for _ in range(rng.randint(2, 4)))
    return "<DL>\n%s</DL>\n" % body


def quote_block(rng):
    return "<BLOCKQUOTE>\n%s\n</BLOCKQUOTE>\n" % inline_text(rng, rng.randint(1, 3))


def script_block(rng):
    return ('<SCRIPT type="text/javascript">\n<!--\nvar n = %d; if (n > 0 && n < 10) { document.write("<b>" + n + "</b>"); }\n// -->\n</SCRIPT>\n'
            % rng.randrange(100))


def comment_block(rng):
    return "<!-- %s %d -->\n" % (rng.choice(NOUNS), rng.randrange(100000))


BLOCKS = [
    (paragraph, 40), (list_block, 12), (table_block, 8), (aligned_block, 8),
    (pre_block, 5), (definition_block, 4), (quote_block, 3), (script_block, 1),
    (comment_block, 2),
]


def section(rng, number):
    level = rng.choice([2, 2, 3])
    parts = ['<H%d><A NAME="sec%d">第%d節　%s%s</A></H%d>\n' % (
        level, number, number, rng.choice(ADJECTIVES), rng.choice(NOUNS), level)]
    kinds = [b for b, _ in BLOCKS]
    weights = [w for _, w in BLOCKS]
    for _ in range(rng.randint(4, 12)):
        parts.append(rng.choices(kinds, weights)[0](rng))
    return "".join(parts)


def header(charset):
    return ('<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">\n'
            "<HTML>\n<HEAD>\n"
            '<META http-equiv="Content-Type" content="text/html; charset=%s">\n'
            "<TITLE>文字コード変換の試験用文書</TITLE>\n"
            '<STYLE type="text/css">\n<!--\nbody { margin: 1em; }\nh2 { color: #336; }\n-->\n</STYLE>\n'
            "</HEAD>\n<BODY>\n"
            "<H1 ALIGN=center>試験用の文書</H1>\n"
            "<P ALIGN=right>最終更新：2024年6月1日</P>\n<HR>\n") % charset


FOOTER = '<HR>\n<ADDRESS>Copyright &copy; 2024 ベンチマーク</ADDRESS>\n</BODY>\n</HTML>\n'


def doc_path(out_dir, size_tag, code_tag):
    return os.path.join(out_dir, "doc_%s_%s.htm" % (size_tag, code_tag))


def stamp_text():
    with open(os.path.abspath(__file__), "rb") as f:
        return hashlib.sha256(f.read()).hexdigest() + "\n"


def up_to_date(out_dir):
    try:
        with open(os.path.join(out_dir, "stamp")) as f:
            if f.read() != stamp_text():
                return False
    except OSError:
        return False
    return (all(os.path.exists(doc_path(out_dir, s, c)) for s, _ in SIZES for c, _, _ in CODES)
            and os.path.exists(page_path(out_dir, PAGE_COUNT - 1)))


def page_path(out_dir, index):
    return os.path.join(out_dir, "pages", "p%05d.htm" % index)


def page_code(index):
    """The code of a page: the three in turn, so any first n pages mix them."""
    return CODES[index % len(CODES)]


def check_codecs():
    """Every piece of text must encode in all three codes and read back alike."""
    pool = NOUNS + VERBS + LINKERS + ENDINGS + ADJECTIVES + [header("X"), FOOTER, "第節　の一覧写真ページ"]
    for text in pool:
        for _, codec, _ in CODES:
            if text.encode(codec).decode(codec) != text:
                raise SystemExit("gen_docs: %r does not survive %s" % (text, codec))


def generate(out_dir):
    check_codecs()
    files = {}
    for size_tag, limit in SIZES:
        for code_tag, codec, charset in CODES:
            f = open(doc_path(out_dir, size_tag, code_tag) + ".part", "wb")
            f.write(header(charset).encode(codec))
            files[(size_tag, code_tag)] = [f, limit, codec]
    footer = {codec: FOOTER.encode(codec) for _, codec, _ in CODES}
    rng = random.Random(SEED)
    number = 0
    while files:
        number += 1
        text = section(rng, number)
        encoded = {}
        for key in list(files):
            f, limit, codec = files[key]
            data = encoded.get(codec)
            if data is None:
                data = encoded[codec] = text.encode(codec)
            f.write(data)
            if f.tell() + len(footer[codec]) >= limit:
                f.write(footer[codec])
                f.close()
                os.replace(f.name, f.name[:-len(".part")])
                del files[key]
    generate_pages(out_dir)
    with open(os.path.join(out_dir, "stamp"), "w") as f:
        f.write(stamp_text())


def generate_pages(out_dir):
    """Each page: the header, a heading, the blocks that fit in its size,
    comments to fill the rest but a few bytes, the footer."""
    pages_dir = os.path.join(out_dir, "pages")
    os.makedirs(pages_dir, exist_ok=True)
    for name in os.listdir(pages_dir):
        os.remove(os.path.join(pages_dir, name))
    rng = random.Random(PAGES_SEED)
    kinds = [b for b, _ in BLOCKS]
    weights = [w for _, w in BLOCKS]
    for index in range(PAGE_COUNT):
        _, codec, charset = page_code(index)
        limit = int(PAGE_MIN * (PAGE_MAX / PAGE_MIN) ** rng.random())
        if limit < PAGE_MIN + PAGE_FILL_SLACK:
            limit = PAGE_MIN + PAGE_FILL_SLACK
        footer = FOOTER.encode(codec)
        parts = [header(charset).encode(codec),
                 ("<H2>%s%s</H2>\n" % (rng.choice(ADJECTIVES), rng.choice(NOUNS))).encode(codec)]
        size = sum(len(p) for p in parts)
        misses = 0
        while misses < 20:
            block = rng.choices(kinds, weights)[0](rng).encode(codec)
            if size + len(block) + len(footer) > limit:
                misses += 1
                continue
            parts.append(block)
            size += len(block)
        while True:
            block = comment_block(rng).encode(codec)
            if size + len(block) + len(footer) > limit:
                break
            parts.append(block)
            size += len(block)
        parts.append(footer)
        with open(page_path(out_dir, index), "wb") as f:
            f.write(b"".join(parts))


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: gen_docs.py OUTPUT_DIR")
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    if up_to_date(out_dir):
        print("documents in %s are up to date" % out_dir)
        return
    try:
        os.remove(os.path.join(out_dir, "stamp"))
    except OSError:
        pass
    generate(out_dir)
    print("documents written to %s" % out_dir)


if __name__ == "__main__":
    main()
