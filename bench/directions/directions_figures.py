#!/usr/bin/env python3
"""Directions figures of networks built from one extract: for 100 random
pairs of places (the same pairs for every network), the directions rows per
kilometre, the share of rows whose leg is 0.0 km, and the routes' average
speeds. The start row, the arrival row and the section totals are not
counted.

    directions_figures.py TARVO NETWORK.NET [NETWORK.NET ...]
"""
import json
import random
import statistics
import subprocess
import sys


def places(network):
    """The names of the places (not the streets) of a network's gazetteer."""
    data = open(network.rsplit('.', 1)[0] + '.GAZ', 'rb').read()
    names = set()
    for i in range(1, len(data) // 44):
        record = data[i * 44:(i + 1) * 44]
        if record[33] & 1:  # a street
            continue
        text = record[:33].split(b'\0')[0].decode('cp1252')
        names.add(text.rsplit(' ', 1)[0].strip())
    return sorted(names)


def route(tarvo, network, start, end):
    answer = subprocess.run([tarvo, 'route', network, start, end, '--format', 'json'],
                            capture_output=True, text=True)
    if answer.returncode != 0:
        return None
    data = json.loads(answer.stdout)
    steps = [step for leg in data['legs'] for step in leg['steps']][1:]
    rows = [s for s in steps if not s['instruction'].startswith(('Section time', 'Arrive at'))]
    return data['distance'], data['duration'], rows


def main():
    tarvo, networks = sys.argv[1], sys.argv[2:]
    names = places(networks[0])
    pick = random.Random(18)
    pairs = [tuple(pick.sample(names, 2)) for _ in range(100)]
    for network in networks:
        kilometres, rows, zero, speeds, failed = 0.0, 0, 0, [], 0
        for start, end in pairs:
            answer = route(tarvo, network, start, end)
            if answer is None:
                failed += 1
                continue
            metres, seconds, steps = answer
            kilometres += metres / 1000
            rows += len(steps)
            zero += sum(1 for s in steps if s['distance'] == 0)
            if seconds > 0:
                speeds.append(metres / seconds * 3.6)
        print(f'{network}: {len(pairs) - failed} routes, {kilometres:.1f} km, {rows / kilometres:.2f} rows per km, '
              f'{100 * zero / rows:.1f} % of rows on 0.0 km legs, speed median {statistics.median(speeds):.1f} km/h, '
              f'highest {max(speeds):.1f} km/h, {failed} without a route')


if __name__ == '__main__':
    main()
