#pragma once
// One boundary-layer station of the solver's work set: primary variables, secondary variables
// and their partial derivatives. A field q_v is the partial derivative of q with respect to v
// (ue, theta, dstar, ctau, msq = freestream Mach number squared, re = Reynolds number).
// The 73 fields keep this order: whole records are copied and saved as plain values.

struct BLStation
{
    // primary part
    double xi = 0.0;    // arc length from the stagnation point
    double ue = 0.0;    // compressible edge speed
    double theta = 0.0; // momentum thickness
    double dstar = 0.0; // displacement thickness of the layer alone (without the wake gap)
    double ctau = 0.0;  // square root of the maximum shear-stress coefficient
    double ampl = 0.0;  // amplification exponent N
    double ue_uei = 0.0, ue_msq = 0.0;
    double dwake = 0.0; // dead-air thickness behind a blunt trailing edge

    // kinematic part
    double h = 0.0, h_theta = 0.0, h_dstar = 0.0;
    double mach2 = 0.0, mach2_ue = 0.0, mach2_msq = 0.0;
    double rho = 0.0, rho_ue = 0.0, rho_msq = 0.0;
    double mu = 0.0, mu_ue = 0.0, mu_msq = 0.0, mu_re = 0.0;
    double hk = 0.0, hk_ue = 0.0, hk_theta = 0.0, hk_dstar = 0.0, hk_msq = 0.0;

    // secondary part
    double hs = 0.0, hs_ue = 0.0, hs_theta = 0.0, hs_dstar = 0.0, hs_msq = 0.0, hs_re = 0.0;
    double hc = 0.0, hc_ue = 0.0, hc_theta = 0.0, hc_dstar = 0.0, hc_msq = 0.0;
    double rtheta = 0.0, rtheta_ue = 0.0, rtheta_theta = 0.0, rtheta_msq = 0.0, rtheta_re = 0.0;
    double cf = 0.0, cf_ue = 0.0, cf_theta = 0.0, cf_dstar = 0.0, cf_msq = 0.0, cf_re = 0.0;
    double di = 0.0, di_ue = 0.0, di_theta = 0.0, di_dstar = 0.0, di_ctau = 0.0, di_msq = 0.0,
           di_re = 0.0;
    double us = 0.0, us_ue = 0.0, us_theta = 0.0, us_dstar = 0.0, us_msq = 0.0, us_re = 0.0;
    double cteq = 0.0, cteq_ue = 0.0, cteq_theta = 0.0, cteq_dstar = 0.0, cteq_msq = 0.0,
           cteq_re = 0.0;
    double delta = 0.0, delta_ue = 0.0, delta_theta = 0.0, delta_dstar = 0.0, delta_msq = 0.0;
};

static_assert(sizeof(BLStation) == 73 * sizeof(double), "BLStation holds 73 doubles");
