// Words every step of the routes in a JSON file with the text-instructions
// client, as a navigation app does: prints one JSON array per route of
// [type, modifier, instruction] per step, or the error of the first step
// that cannot be worded. Usage: node text_instructions.js NODE_MODULES ROUTES
'use strict';
const path = require('path');
const fs = require('fs');

const instructions = require(path.join(process.argv[2], 'osrm-text-instructions'))('v5');
const routes = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
const worded = routes.map((route) =>
  route.legs.flatMap((leg, index) =>
    leg.steps.map((step) => [
      step.maneuver.type,
      step.maneuver.modifier || '',
      instructions.compile('en', step, { legCount: route.legs.length, legIndex: index }),
    ])));
process.stdout.write(JSON.stringify(worded));
