#!/usr/bin/env python3
"""Reads every NAME.csv of a folder with the stock csv module and checks it against NAME.txt:
each data row has as many fields as the title row above it, and the data rows hold the same
numbers, in the same order, as the rows of the text layout. Exit status 1 on the first fault."""
import csv, os, sys

def number(s):
    try:
        v = float(s)
    except ValueError:
        return None
    return v

def text_rows(path):
    rows = []
    for line in open(path, encoding='utf-8'):
        words = line.split()
        values = [number(w) for w in words]
        if words and all(v is not None for v in values):
            rows.append(values)
    return rows

def csv_rows(path):
    rows, title = [], None
    with open(path, newline='', encoding='utf-8') as f:
        for fields in csv.reader(f):
            if not fields:
                continue
            padded = [x for x in fields if x != x.strip()]
            if padded:
                sys.exit(f'{path}: fields padded with blanks: {fields}')
            values = [number(x) for x in fields]
            filled = [v for x, v in zip(fields, values) if x.strip()]
            if filled and all(v is not None for v in filled):
                if title is None:
                    sys.exit(f'{path}: data row before any title row: {fields}')
                if len(fields) != len(title):
                    sys.exit(f'{path}: {len(fields)} fields under a title of {len(title)}: {fields}')
                rows.append(filled)
            elif all(v is None for v in values):
                title = fields
            else:
                title = None  # a line of labels and values, as the block headers are
    return rows

folder = sys.argv[1]
names = sorted(n[:-4] for n in os.listdir(folder) if n.endswith('.csv'))
if not names:
    sys.exit('no CSV file found')
for name in names:
    t = text_rows(os.path.join(folder, name + '.txt'))
    c = csv_rows(os.path.join(folder, name + '.csv'))
    if not c:
        sys.exit(f'{name}: no data rows')
    if t != c:
        sys.exit(f'{name}: the CSV numbers differ from the text layout\n{t}\n{c}')
print('checked', ', '.join(names))
