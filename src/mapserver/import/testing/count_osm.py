#!/usr/bin/env python3
"""Counts what an OSM extract (plain, gzip or bzip2) holds, written apart from the importer as
its check:

  count_osm.py addresses FILE
    the addresses a house-number search can find: nodes and closed ways (buildings) with both
    addr:housenumber and addr:street. Prints one line: addressed nodes, addressed closed ways,
    and the house numbers without a street (nodes and ways), which no street's search can list.

  count_osm.py junctions FILE
    per one-degree tile, the junction nodes of the road network: nodes that two or more points
    of road ways use (road: highway classes living_street to motorway, and pedestrian ways closed
    to access). Prints one line per tile: tile name, distinct junction nodes, junction points."""
import bz2
import collections
import gzip
import math
import sys
import xml.etree.ElementTree as ET

ROADS = {"living_street", "unclassified", "residential", "tertiary", "trunk_link", "motorway_link",
         "secondary", "primary_link", "trunk", "primary", "motorway"}


def open_packed(path):
    with open(path, "rb") as f:
        head = f.read(3)
    if head[:2] == b"\x1f\x8b":
        return gzip.open(path)
    if head == b"BZh":
        return bz2.open(path)
    return open(path, "rb")


def elements(path):
    """Every node, way and relation of the file with its tags and node references, each element
    released once its caller has looked at it."""
    for _, element in ET.iterparse(open_packed(path)):
        if element.tag not in ("node", "way", "relation"):
            continue
        tags = {t.get("k"): t.get("v") for t in element.findall("tag")}
        refs = [nd.get("ref") for nd in element.findall("nd")]
        yield element, tags, refs
        element.clear()


def count_addresses(path):
    nodes = ways = without_street = 0
    for element, tags, refs in elements(path):
        if "addr:housenumber" not in tags:
            continue
        closed = len(refs) >= 4 and refs[0] == refs[-1]
        if "addr:street" not in tags:
            without_street += element.tag != "relation"
        elif element.tag == "node":
            nodes += 1
        elif element.tag == "way" and closed:
            ways += 1
    print(nodes, ways, without_street)


def tile_of(lon, lat):
    def part(value, width):
        whole = math.floor(math.floor(value * 100000) / 100000)
        return ("-" if whole < 0 else "") + str(abs(whole)).zfill(width)
    return "TL1" + part(lon, 3) + part(lat, 2)


def is_road(tags, closed):
    if tags.get("island") in ("yes", "true", "1") and closed:
        return False
    highway = tags.get("highway")
    if highway in ROADS:
        return True
    dated = "date_on" in tags or "date_off" in tags
    return highway == "pedestrian" and tags.get("access") == "no" and not dated


def count_junctions(path):
    position = {}
    uses = collections.Counter()
    for element, tags, refs in elements(path):
        if element.tag == "node":
            position[element.get("id")] = (float(element.get("lon")), float(element.get("lat")))
        elif element.tag == "way" and refs and is_road(tags, refs[0] == refs[-1]):
            for ref in refs:
                if ref in position:
                    uses[ref] += 1
    per_tile = collections.defaultdict(lambda: [0, 0])
    for ref, count in uses.items():
        if count >= 2:
            tile = per_tile[tile_of(*position[ref])]
            tile[0] += 1
            tile[1] += count
    for name in sorted(per_tile):
        print(name, per_tile[name][0], per_tile[name][1])


COUNTS = {"addresses": count_addresses, "junctions": count_junctions}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in COUNTS:
        sys.exit("usage: count_osm.py addresses|junctions FILE")
    COUNTS[sys.argv[1]](sys.argv[2])
