#!/usr/bin/env python3
"""Counts the addresses of an OSM extract that a house-number search can find: nodes and closed
ways (buildings) with both addr:housenumber and addr:street. Written apart from the importer, as
its check.

Prints one line: addressed nodes, addressed closed ways, and the house numbers without a street
(nodes and ways), which no street's search can list."""
import bz2
import gzip
import sys
import xml.etree.ElementTree as ET


def open_packed(path):
    with open(path, "rb") as f:
        head = f.read(3)
    if head[:2] == b"\x1f\x8b":
        return gzip.open(path)
    if head == b"BZh":
        return bz2.open(path)
    return open(path, "rb")


def main(path):
    nodes = ways = without_street = 0
    for _, element in ET.iterparse(open_packed(path)):
        if element.tag not in ("node", "way", "relation"):
            continue
        tags = {t.get("k"): t.get("v") for t in element.findall("tag")}
        if "addr:housenumber" in tags:
            refs = [nd.get("ref") for nd in element.findall("nd")]
            closed = len(refs) >= 4 and refs[0] == refs[-1]
            if "addr:street" not in tags:
                without_street += element.tag != "relation"
            elif element.tag == "node":
                nodes += 1
            elif element.tag == "way" and closed:
                ways += 1
        element.clear()
    print(nodes, ways, without_street)


if __name__ == "__main__":
    main(sys.argv[1])
