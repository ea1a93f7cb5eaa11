// Runs the Khronos glTF validator on one file and prints its report as JSON.
//   node gltf_validate.js <gltf-validator module folder> <file.glb>
// Exit status 0 when the report was printed, 2 when validation could not run.
'use strict';
const fs = require('fs');

const [moduleDir, file] = process.argv.slice(2);
if (!moduleDir || !file) {
  console.error('usage: node gltf_validate.js <gltf-validator folder> <file.glb>');
  process.exit(2);
}
const validator = require(moduleDir);
validator
  .validateBytes(new Uint8Array(fs.readFileSync(file)), { maxIssues: 0, writeTimestamp: false })
  .then((report) => console.log(JSON.stringify(report)))
  .catch((err) => {
    console.error(String(err));
    process.exit(2);
  });
