#!/usr/bin/python3
# Writes sun_times.csv: dawn and dusk (UTC, hours) by python3-astral 1.6 with the horizon
# depression of each month, for the places and days the sun-time test checks.
# Run: /usr/bin/python3 make_sun_times.py > sun_times.csv
import datetime
from astral import Astral

PLACES = [("Oslo", 59.91, 10.75), ("Munich", 48.14, 11.58), ("Madrid", 40.42, -3.70),
          ("New York", 40.71, -74.01), ("Quito", -0.18, -78.47), ("Sydney", -33.87, 151.21),
          ("Santiago", -33.45, -70.67)]
NORTH = [2, 2, 5, 45, 90, 160, 160, 10, 9, 8, 4, 2]
SOUTH = [160, 10, 9, 8, 4, 2, 2, 2, 5, 45, 90, 160]

def hours(t):
    return t.hour + t.minute / 60 + t.second / 3600

a = Astral()
print("place,latitude,longitude,date,dawn_utc,dusk_utc")
for name, lat, lon in PLACES:
    for month in (1, 3, 6, 9, 12):
        day = datetime.date(2026, month, 15)
        depression = (NORTH if lat > 0 else SOUTH)[month - 1] / 60
        dawn = a.dawn_utc(day, lat, lon, depression)
        dusk = a.dusk_utc(day, lat, lon, depression)
        print("%s,%.2f,%.2f,%s,%.4f,%.4f" % (name, lat, lon, day.isoformat(), hours(dawn), hours(dusk)))
