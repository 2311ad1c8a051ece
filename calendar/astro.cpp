#include "calendar/astro.h"
#include "calendar/astro_table.h"
#include "calendar/astro_table_layout.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdint>

namespace zudora::cal::astro {
namespace {

constexpr double kJ2000 = 2451545.0;
constexpr double kMjdZero = 2400000.5;

double norm360(double d) {
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
}
double norm180(double d) {
    d = norm360(d);
    return d > 180.0 ? d - 360.0 : d;
}

// ERFA takes a two-part date; splitting at MJD zero keeps sub-millisecond
// resolution in the second part.
void split(double jd, double &d1, double &d2) {
    d1 = kMjdZero;
    d2 = jd - kMjdZero;
}

double eclipticLongitude(const double p[3], double jdTT) {
    double d1, d2;
    split(jdTT, d1, d2);
    double rm[3][3];
    eraEcm06(d1, d2, rm); // ICRS -> mean ecliptic and equinox of date
    double e[3];
    eraRxp(rm, const_cast<double *>(p), e);
    return std::atan2(e[1], e[0]) * ERFA_DR2D;
}

// Direction of the Sun seen from the geocentre, with annual aberration, in ICRS axes.
void sunApparentDirection(double jdTT, double out[3]) {
    double d1, d2;
    split(jdTT, d1, d2);
    double pvh[2][3], pvb[2][3];
    eraEpv00(d1, d2, pvh, pvb);
    // The Sun moves around the barycentre slowly enough (a few m/s) that its
    // position at the light-emission time equals its present one here; the
    // geometric Sun is minus the Earth's heliocentric position.
    double p[3] = {-pvh[0][0], -pvh[0][1], -pvh[0][2]};
    double dist, u[3];
    eraPn(p, &dist, u);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = pvb[1][i] * ERFA_AULT / ERFA_DAYSEC; // in units of c
    const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double bm1 = std::sqrt(1.0 - v2);
    eraAb(u, v, dist, bm1, out);
}

// Geocentric direction of the Moon at the light-emission time, ICRS axes.
void moonApparentDirection(double jdTT, double out[3]) {
    double d1, d2;
    split(jdTT, d1, d2);
    double pv[2][3];
    eraMoon98(d1, d2, pv);
    const double dist = eraPm(pv[0]);
    const double tau = dist * ERFA_AULT / ERFA_DAYSEC; // light time, days
    for (int i = 0; i < 3; ++i) out[i] = pv[0][i] - pv[1][i] * tau;
}

} // namespace

double DeltaT(double y) {
    double t;
    if (y < 1860) { // 1800..1860
        t = y - 1800;
        return 13.72 - 0.332447 * t + 0.0068612 * t * t + 0.0041116 * t * t * t -
               0.00037436 * std::pow(t, 4) + 0.0000121272 * std::pow(t, 5) -
               0.0000001699 * std::pow(t, 6) + 0.000000000875 * std::pow(t, 7);
    }
    if (y < 1900) {
        t = y - 1860;
        return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t -
               0.0004473624 * std::pow(t, 4) + std::pow(t, 5) / 233174.0;
    }
    if (y < 1920) {
        t = y - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t -
               0.000197 * std::pow(t, 4);
    }
    if (y < 1941) {
        t = y - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (y < 1961) {
        t = y - 1950;
        return 29.07 + 0.407 * t - t * t / 233.0 + t * t * t / 2547.0;
    }
    if (y < 1986) {
        t = y - 1975;
        return 45.45 + 1.067 * t - t * t / 260.0 - t * t * t / 718.0;
    }
    if (y < 2005) {
        t = y - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t +
               0.000651814 * std::pow(t, 4) + 0.00002373599 * std::pow(t, 5);
    }
    if (y < 2050) {
        t = y - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    if (y < 2150) {
        const double u = (y - 1820) / 100.0;
        return -20 + 32 * u * u - 0.5628 * (2150 - y);
    }
    const double u = (y - 1820) / 100.0;
    return -20 + 32 * u * u;
}

namespace {
double yearOf(double jd) { return 2000.0 + (jd - kJ2000) / 365.2425; }
} // namespace

double UtToTt(double jdUT) { return jdUT + DeltaT(yearOf(jdUT)) / ERFA_DAYSEC; }
double TtToUt(double jdTT) {
    // ΔT changes by well under a second a year: one refinement is exact enough.
    double ut = jdTT - DeltaT(yearOf(jdTT)) / ERFA_DAYSEC;
    return jdTT - DeltaT(yearOf(ut)) / ERFA_DAYSEC;
}

double SunApparentLongitude(double jdTT) {
    double u[3];
    sunApparentDirection(jdTT, u);
    double d1, d2;
    split(jdTT, d1, d2);
    double dpsi, deps;
    eraNut00b(d1, d2, &dpsi, &deps);
    return norm360(eclipticLongitude(u, jdTT) + dpsi * ERFA_DR2D);
}

double MoonSunElongation(double jdTT) {
    // Nutation in longitude shifts both bodies alike and cancels here.
    double s[3], m[3];
    sunApparentDirection(jdTT, s);
    moonApparentDirection(jdTT, m);
    return norm180(eclipticLongitude(m, jdTT) - eclipticLongitude(s, jdTT));
}

namespace {
// Secant iteration on f(t) (degrees, already wrapped near zero) starting from
// t0 with a typical rate (degrees per day) for the first step.
template <class F> double solve(F f, double t0, double rate) {
    double t1 = t0, f1 = f(t1);
    double t2 = t1 - f1 / rate;
    for (int i = 0; i < 30; ++i) {
        const double f2 = f(t2);
        if (f2 == f1) break;
        const double step = -f2 * (t2 - t1) / (f2 - f1);
        t1 = t2;
        f1 = f2;
        t2 += step;
        if (std::fabs(step) < 1e-8) break; // ~1 ms
    }
    return t2;
}
} // namespace

double SolveSunLongitudeSeries(double longitudeDeg, double jdGuessUT) {
    const double tt = solve(
        [&](double t) { return norm180(SunApparentLongitude(t) - longitudeDeg); },
        UtToTt(jdGuessUT), 360.0 / 365.2422);
    return TtToUt(tt);
}

double SolveNewMoonSeries(double jdGuessUT) {
    const double tt = solve([](double t) { return MoonSunElongation(t); }, UtToTt(jdGuessUT),
                            360.0 / 29.530589);
    return TtToUt(tt);
}

// ---- helpers shared by the table, its generator and the calendar -----------

std::int64_t JdToUnixMs(double jdUT) { return std::llround((jdUT - kJdUnixEpoch) * 86400000.0); }
double UnixMsToJd(std::int64_t ms) { return kJdUnixEpoch + static_cast<double>(ms) / 86400000.0; }

double TermLongitude(int n) {
    if (n == 23) return 285.0;
    if (n == 24) return 300.0;
    return std::fmod(315.0 + 15.0 * (n - 1), 360.0);
}

double TermGuessJd(int year, int n) { return layout::termGuessJd(year, n); }

} // namespace zudora::cal::astro
