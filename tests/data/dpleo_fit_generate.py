# The reference fit of tests/data/dpleo_minima.txt: epochs against the
# paper's ephemeris, weighted least squares by numpy.polyfit (weights
# 1/sigma), the covariance enlarged by chi^2/dof when that exceeds 1.
import numpy as np
rows = [l.split() for l in open(__file__.replace("dpleo_fit_generate.py", "dpleo_minima.txt")) if l.strip() and not l.startswith("#")]
T = np.array([float(r[0]) for r in rows])
s = np.array([float(r[1]) for r in rows])
T0, P0 = 2448773.215071, 0.06236283691
E = np.round((T - T0) / P0)
for deg in (1, 2):
    c, cov = np.polyfit(E, T - 2448773.0, deg, w=1/s, cov='unscaled')
    r = (T - 2448773.0) - np.polyval(c, E)
    chi2 = np.sum((r/s)**2) / (len(T) - deg - 1)
    cov *= max(1.0, chi2)
    err = np.sqrt(np.diag(cov))[::-1]
    c = c[::-1]
    print("deg %d: M0 = 2448773 + %.10f +- %.3e, P = %.14f +- %.3e" % (deg, c[0], err[0], c[1], err[1]),
          ("Q = %.6e +- %.3e" % (c[2], err[2])) if deg == 2 else "", "chi2/dof = %.6f" % chi2)
