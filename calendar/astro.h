// Astronomical core of the calendar: apparent geocentric longitudes of the Sun
// and the Moon (ERFA), a model of ΔT = TT − UT, and solvers for the moments of
// solar terms and new moons. Times are Julian dates; "local" means UTC+8.
#pragma once

namespace zudora::cal::astro {

// Julian date of 1970-01-01 00:00 UT, the origin of the day and second
// counts of the calendar.
inline constexpr double kJdUnixEpoch = 2440587.5;
// A new moon (2000-01-06 18:14 UT) from which mean new moons are counted to
// seed the new-moon solver, and the mean synodic month in days.
inline constexpr double kRefNewMoon = 2451550.09766;
inline constexpr double kSynodicMonth = 29.530588853;

// ΔT in seconds for a (fractional) Gregorian year, after the polynomial
// expressions of Espenak and Meeus (valid roughly 1600..2150).
double DeltaT(double year);

// Apparent geocentric ecliptic longitude of the Sun, degrees in [0, 360),
// referred to the true equinox and ecliptic of date; `jdTT` is a TT Julian date.
double SunApparentLongitude(double jdTT);
// Apparent geocentric longitude of the Moon minus that of the Sun, degrees in
// (−180, 180]; zero at new moon.
double MoonSunElongation(double jdTT);

// Julian date (UT, as days) of the moment near `jdGuessUT` when the Sun's
// apparent longitude equals `longitudeDeg`. The guess should be within a few
// days of the answer.
double SolveSunLongitude(double longitudeDeg, double jdGuessUT);
// Julian date (UT) of the new moon nearest to `jdGuessUT` (within ~10 days).
double SolveNewMoon(double jdGuessUT);

// Conversions between a UT Julian date and TT.
double UtToTt(double jdUT);
double TtToUt(double jdTT);

} // namespace zudora::cal::astro
