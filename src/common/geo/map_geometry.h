#pragma once

namespace korvian::SystemAPI {

// Distance in km from point P to the segment A-B (degrees): the perpendicular distance to the
// segment's line (1000 when A and B lie closer than 0.0001 degree in the plane of degrees), or,
// when P lies beyond an end, the larger of that and the distance to the nearer end.
float GiveSegDistance(float pLon, float pLat, float aLon, float aLat, float bLon, float bLat);

// Initial great-circle course from point 1 to point 2 in degrees 0..360 clockwise from north;
// due north or south (same longitude) gives 0 or 180. Raises VbError 5 where the arc cosine's
// argument leaves -1..1 (antipodal or coinciding points at different longitudes).
float GiveCourse(float lat1, float lon1, float lat2, float lon2);

// Direction of the plane vector from point 1 to point 2, clockwise from the Y axis with X to the
// east: north 0, east 90, south 180, north-west between 270 and 360; due west gives -90; equal
// points 0.
float GiveAngle(float x1, float y1, float x2, float y2);

}  // namespace korvian::SystemAPI
